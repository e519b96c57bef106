// What every part of a band report has: a name, which the laid-out pages carry along.
#pragma once

#include <QString>
#include <functional>

namespace report {

class TReportComponent {
public:
    explicit TReportComponent(QString Name) : Name(std::move(Name)) {}
    virtual ~TReportComponent() = default;
    TReportComponent(const TReportComponent &) = delete;
    TReportComponent &operator=(const TReportComponent &) = delete;

    QString Name;
};

// Asked for the next record; MoreData comes in False and is set True while records remain.
using TNeedDataEvent = std::function<void(TReportComponent &Sender, bool &MoreData)>;

} // namespace report
