#pragma once
// Builds the module's checking listing of a grid: an A4 page with 10 mm margins, the company
// logo and a right-aligned title in the page header, the product line, the print date and time
// and the page number in the page footer, and one column per grid column (bold caption over a
// silver column header, the field below it). Columns are laid left to right; the first column
// that passes the portrait width turns the page to landscape, and a column that does not fit
// even then is left out (a later, narrower one may still take its place).
//
// Element names follow the listing form of the module, so callers set run-time texts with
// ReportDefinition::setText: QRLabel1 (title), QRImage1 (logo), QRLabel4 (product line),
// QRSysData1 (print date and time), QRSysData2 (page number).

#include "report/ReportDefinition.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class ListingBuilder {
public:
    struct Column {
        QString caption;
        QString fieldName;
        double widthMm = 30;
        bool numeric = false;     // right-aligned
        FieldFormat format;
    };

    ListingBuilder& setTitle(const QString& title) { title_ = title; return *this; }
    ListingBuilder& setLogo(const QImage& logo) { logo_ = logo; return *this; }
    ListingBuilder& setProductLine(const QString& line) { product_ = line; return *this; }
    ListingBuilder& addColumn(Column c) { columns_.push_back(std::move(c)); return *this; }

    ReportDefinition build() const;
    // The captions of the columns that build() left out for want of width.
    QStringList leftOut() const;

private:
    struct Placement {
        bool landscape = false;
        std::vector<std::pair<const Column*, double>> placed; // column and its left edge
        QStringList leftOut;
    };
    Placement place() const;

    QString title_ = QStringLiteral("Título do Relatório");
    QImage logo_;
    QString product_;
    std::vector<Column> columns_;
};

} // namespace report
