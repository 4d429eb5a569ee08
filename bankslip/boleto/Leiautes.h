#pragma once
// The four slip layouts: report definitions of one A4 portrait page (margins 5 mm at the top, 10
// at each side, none at the bottom), built from tables of elements placed in layout pixels of 96
// to the inch. Bands, in page order:
//   QRBandComprovanteEntrega  delivery receipt (title band, 187 px; elements end in "Entrega")
//   QRSubDetail1              payer's receipt (sub-detail, 367 px; elements without suffix)
//   QRFichaRegistro           registration form (sub-detail, 339 px; elements end in "2")
//   bandDetalhe               compensation form with the barcode (summary, 378 px; "3")
// TBoleto is the generic layout; TBoleto021, TBoleto104 and TBoletoSemRegistro are written as
// their differences from it. A filling (Preenchimento.h) writes into the elements by name.

#include "report/ReportDefinition.h"

#include <QString>

#include <memory>
#include <span>

namespace bankslip {

// Layout pixels (96 to the inch) in millimetres.
constexpr double PixelsEmMm(double px) { return px * 25.4 / 96.0; }

// FEBRABAN's sizes of the slip's barcode: narrow bar 0.254 mm, wide 0.762 mm, bars 13 mm high.
constexpr double kBarraEstreitaMm = 0.254;
constexpr double kAlturaBarrasMm = 13.0;

enum class TipoLeiaute { Generico, Banco021, Banco104, SemRegistro };

class TBoleto {
public:
    TBoleto();
    virtual ~TBoleto() = default;
    // A copy is a fresh layout too (CriarLeiaute copies one built once per kind).
    TBoleto(const TBoleto&) = default;
    TBoleto& operator=(const TBoleto&) = delete;

    TipoLeiaute tipo() const { return tipo_; }

    report::ReportDefinition Relatorio;
    // The printer the layout prints on; empty: the system's default printer.
    QString Impressora;

    report::Band& QRBandComprovanteEntrega() { return *Relatorio.titleBand; }
    report::Band& QRSubDetail1() { return Relatorio.subDetails[0]; }
    report::Band& QRFichaRegistro() { return Relatorio.subDetails[1]; }
    report::Band& bandDetalhe() { return *Relatorio.summary; }

    // The element of that name in any band, or nullptr.
    report::Element* Procurar(const QString& nome);
    // The element of that name; a name the layout lacks is a fault of the caller (ErroCobranca).
    report::Element& Elemento(const QString& nome);
    // The band that holds the element.
    report::Band* BandaDe(const QString& nome);
    // Drawing order inside the element's band: in front of everything else, or behind it. Both
    // move elements inside the band, so pointers to its elements no longer hold.
    void TrazerParaFrente(const QString& nome);
    void EnviarParaTras(const QString& nome);

    // The compensation band's before-print event: sets the bars of the barcode element from the
    // code that the filling stored in it. PrintBand is left as it is.
    virtual void bandDetalheBeforePrint(report::Band& Sender, bool& PrintBand);

protected:
    explicit TBoleto(TipoLeiaute tipo);
    TipoLeiaute tipo_ = TipoLeiaute::Generico;
};

class TBoleto021 : public TBoleto {
public:
    TBoleto021();
};

class TBoleto104 : public TBoleto {
public:
    TBoleto104();
};

class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro();
    void bandDetalheBeforePrint(report::Band&, bool&) override {}
};

// The logo elements of the generic layout by bank: delivery receipt, payer's receipt,
// registration form, compensation form (an empty name where the band has none).
struct LogosDoBanco {
    const char* banco;
    const char* nomes[4];
};
std::span<const LogosDoBanco> LogosGenericos();

// A fresh layout of that kind: a copy of the one built from the tables at the first call.
std::unique_ptr<TBoleto> CriarLeiaute(TipoLeiaute tipo);

// The font of the slip: Arial, stood in for by its metric-compatible Liberation Sans; when that
// is missing, the platform's default family (with one warning per process).
QString FamiliaFonteBoleto();

} // namespace bankslip
