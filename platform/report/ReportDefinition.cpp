/*
 * Finds bands and elements by name so that callers can change them in place, and sets an element's
 * text through the same lookup.
 */
#include "report/ReportDefinition.h"

#include "report/ReportError.h"

namespace report {

Element* ReportDefinition::element(const QString& name)
{
    Element* found = nullptr;
    // forEachBand cannot stop early, so the test on found keeps the first match when a name occurs
    // twice.
    forEachBand([&](Band& b) {
        for (auto& e : b.elements)
            if (!found && e.name == name)
                found = &e;
    });
    return found;
}

Band* ReportDefinition::band(const QString& name)
{
    Band* found = nullptr;
    forEachBand([&](Band& b) {
        if (!found && b.name == name)
            found = &b;
    });
    return found;
}

void ReportDefinition::setText(const QString& elementName, const QString& text)
{
    Element* e = element(elementName);
    if (!e)
        throw ReportError(QStringLiteral("O relatório não tem o elemento \"%1\".").arg(elementName));
    e->text = text;
}

} // namespace report
