// Look-ups on laid-out pages: bands by name, items by the element that placed them.
#pragma once

#include <QStringList>
#include <vector>

#include "report/pages.h"

// Names of the placed bands in page order, repeats kept.
inline QStringList BandNames(const report::TReportPage &Page) {
    QStringList Names;
    for (const report::TPlacedBand &Band : Page.Bands)
        Names << Band.Name;
    return Names;
}

// Copies of the items placed by the named element, in page order, or an empty vector if it placed
// none.
inline std::vector<report::TPageItem> ItemsOf(const report::TReportPage &Page,
                                              const QString &Element) {
    std::vector<report::TPageItem> Found;
    for (const report::TPageItem &Item : Page.Items)
        if (Item.Element == Element)
            Found.push_back(Item);
    return Found;
}

inline QStringList TextsOf(const report::TReportPage &Page, const QString &Element) {
    QStringList Texts;
    for (const report::TPageItem &Item : ItemsOf(Page, Element))
        Texts << Item.Text;
    return Texts;
}

// The first band with that name, or null. The pointer points into Page.Bands and stays valid only
// while Page is alive and unchanged.
inline const report::TPlacedBand *BandOf(const report::TReportPage &Page, const QString &Name) {
    for (const report::TPlacedBand &Band : Page.Bands)
        if (Band.Name == Name)
            return &Band;
    return nullptr;
}
