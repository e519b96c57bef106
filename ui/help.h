// The program's help file and requests for its topics; tests record the requests.
#pragma once

#include <string>
#include <vector>

class QObject;

namespace ui {

// Empty: the program has no help.
void SetHelpFile(const std::string &FileName);
const std::string &HelpFile();
// How both programs name their help file: the file that Name finds whatever the case of its
// letters, or none when there is no such file, so that no request asks for a file that is not
// there. True when found.
bool UseHelpFile(const std::string &Name);
// Topic by context number; nothing without a help file.
void HelpContext(int Context);
// Contents and index; nothing without a help file.
void HelpFinder();

// F1 on a widget asks for the context of the nearest object up its parents that has one;
// an item of an open menu can have its own.
void SetHelpContext(QObject *Object, int Context);
int HelpContextOf(const QObject *Object);

namespace testing {

struct THelpRecord {
    enum class Command { Context, Finder } Request;
    int Context;
    std::string FileName;
};

// While the message hooks are enabled, requests are recorded and nothing opens.
std::vector<THelpRecord> &HelpRequests();

} // namespace testing
} // namespace ui
