#pragma once
// TF_Relatorio_Default5: the page frame of the module's default listings: A4 portrait with 10 mm
// margins, in the page header the company logo at the top left (QRImage1), the title right-aligned
// (QRLabel1) and a line under them (QRShape2); in the page footer a line (ShapeRodape), the
// product line (QRLabel4), "Emissão:" with the print date and time (QRLabel5, QRSysData1) and
// "Página:" with the page number (QRLabel6, QRSysData2). Printed even when there are no rows.
//
// The logo is the current company's (LogotipoEmpresa), loaded once per report when the report or
// its header is about to print; without one, or when the lookup fails, the built-in picture stays.

#include "report/Document.h"
#include "report/ReportDefinition.h"

#include <QImage>
#include <QString>

namespace report {
class DataSource;
}

namespace framework {

class TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5();

    // The report's before-print handler and the page header's: both load the logo.
    void QuickRepBeforePrint();
    void QRBand2BeforePrint();

    void setTitulo(const QString& titulo);
    QString titulo() const;

    // Lays the report out over the rows (both before-print handlers run first).
    report::Document prepara(report::DataSource& dados);

    report::ReportDefinition QuickRep;
    // The logo picture: enabled, and its tag 1 once loaded in this report.
    bool QRImage1Enabled = true;
    int QRImage1Tag = 0;
    QImage QRImage1;

    static QImage figuraPadrao();
    static QString linhaProduto();

protected:
    // Places the header and footer for the page width (and moves the footer's right-hand texts).
    void montaMoldura(double deslocamentoRodapeMm);
    double alturaCabecalhoMm = 20;
    double posicaoTituloMm = 5;
    bool linhaCabecalho = true;
    bool linhaRodape = true;

private:
    QString titulo_ = QStringLiteral("Título do Relatório");
};

} // namespace framework
