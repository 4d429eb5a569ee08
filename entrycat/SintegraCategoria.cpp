/*
 * Builds the Sintegra page as a grid with one row per record: a check box created for the record's
 * REGISTRO_ column and, for five of the records, a radio group bound to the matching
 * TIPO_REGISTRO_ column. The groups are kept in the detail form's tiposRegistro map under their
 * column name, and the box that governs a group is found again from that key. constroiSintegra has
 * to run before tiposSintegra, which walks the map it fills.
 */
#include "entrycat/SintegraCategoria.h"

#include "base/Decimal.h"
#include "db/SqlSet.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/DetalheComum.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace entrycat {

using namespace comum;

namespace {

// Compares the whole code, so "88" does not pick up the entry of "88ST" or "88_GRF". The pointer
// returned is to a string literal and stays valid.
const char* legendaSintegra(std::string_view registro)
{
    static const std::pair<const char*, const char*> legendas[] = {
        {"50", "Registro 50 - Nota Fiscal Entrada"},
        {"51", "Registro 51 - Contribuinte IPI"},
        {"53", "Registro 53 - Subistituição Tributária"},
        {"54", "Registro 54 - Mercadoria"},
        {"55", "Registro 55 - GNRE"},
        {"60M", "Registro 60 M - Dados do ECF"},
        {"60A", "Registro 60 A - Analítico do ECF"},
        {"60I", "Registro 60 I - Mercadorias do ECF"},
        {"61", "Registro 61 - Bilhetes e Passagens"},
        {"70", "Registro 70 - Conhecimento Transporte"},
        {"71", "Registro 71 - Carga Transportada"},
        {"74", "Registro 74 - Inventário"},
        {"75", "Registro 75 - Descrição da Mercadoria"},
        {"76", "Registro 76 - Comunicação / Telecomunicação"},
        {"77", "Registro 77 - Comunicação / Telecomunicação"},
        {"88", "Registro 88 - Entrada / Saída"},
        {"88ST", "Registro 88 ST - Entrada Gado"},
        {"88_GRF", "Registro 88 GRF"},
    };
    for (const auto& [r, legenda] : legendas)
        if (registro == r)
            return legenda;
    // Reached when a code is put in the list of constroiSintegra without a caption here; the page
    // then fails to build instead of showing a box without text.
    throw std::logic_error("Registro Sintegra sem legenda.");
}

} // namespace

SintegraCategoria::SintegraCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe) : QObject(&detalhe), d_(detalhe) {}

void SintegraCategoria::constroiSintegra()
{
    auto* g = new QGridLayout(d_.TabSintegra);
    const char* registros[] = {"50", "51", "53", "54", "55", "60M", "60A", "60I", "61",
                               "70", "71", "74", "75", "76", "77", "88", "88ST", "88_GRF"};
    int i = 0;
    for (const char* r : registros) {
        // The code is used unchanged as the column suffix, so "60M" gives REGISTRO_60M and
        // "88_GRF" gives REGISTRO_88_GRF; its spelling must match the column names.
        const std::string coluna = std::string("REGISTRO_") + r;
        const QString texto = QString::fromUtf8(legendaSintegra(r));
        ui::DBCheckBox* c = d_.criaCaixa(d_.TabSintegra, coluna.c_str(), texto, (std::string("ckRegistro") + r).c_str());
        g->addWidget(c, i, 0);
        const std::string tipo = std::string("TIPO_REGISTRO_") + r;
        // The string_view makes this a comparison of text; == between two const char* would
        // compare addresses.
        if (std::string_view(r) == "54" || std::string_view(r) == "75" || std::string_view(r) == "88") {
            auto* rg = ui::make<ui::DBRadioGroup>(d_.TabSintegra, ("rgTipoRegistro" + std::string(r)).c_str(), QString());
            rg->setItems({QStringLiteral("Item"), QStringLiteral("Ativo Permanente"), QStringLiteral("Lenha / Serviços"),
                          QStringLiteral("Energia / Telecomunicação")});
            // Values pair with the items by position: choosing the third item, "Lenha / Serviços",
            // stores "L". Reordering one list without the other changes what is stored.
            rg->setValues({db::Value("I"), db::Value("A"), db::Value("L"), db::Value("E")});
            rg->setColumns(4);
            rg->bind(d_.dsCategoria_, QString::fromStdString(tipo));
            g->addWidget(rg, i, 1);
            d_.tiposRegistro[tipo] = rg;
        } else if (std::string_view(r) == "76" || std::string_view(r) == "77") {
            auto* rg = ui::make<ui::DBRadioGroup>(d_.TabSintegra, ("rgTipoRegistro" + std::string(r)).c_str(), QString());
            rg->setItems({QStringLiteral("Comunicação"), QStringLiteral("Telecomunicação")});
            // These two records store the numbers 0 and 1, not letters as the groups above do.
            rg->setValues({db::Value(0), db::Value(1)});
            rg->setColumns(2);
            rg->bind(d_.dsCategoria_, QString::fromStdString(tipo));
            g->addWidget(rg, i, 1);
            d_.tiposRegistro[tipo] = rg;
        }
        ++i;
    }
    // After the loop i is 18, the first row below the boxes; giving that empty row the stretch
    // keeps the boxes together at the top.
    g->setRowStretch(i, 1);
    for (auto& [tipo, rg] : d_.tiposRegistro) {
        // Cuts the prefix off the map key to reach the box: "TIPO_REGISTRO_54" leaves "54", which
        // gives "REGISTRO_54".
        const std::string coluna = "REGISTRO_" + tipo.substr(std::string("TIPO_REGISTRO_").size());
        ui::DBRadioGroup* grupo = rg;
        // toggled is emitted for changes made by code as well as by the user, but only when the
        // state really changes, so the starting state has to come from tiposSintegra.
        ui::connectHandler(d_.caixa(coluna), &QAbstractButton::toggled, &d_,
                           [grupo](bool marcado) { grupo->setEnabled(marcado); });
    }
}

// Sets each group from the present state of its box, which covers a box whose state has not
// changed since the handlers were connected.
void SintegraCategoria::tiposSintegra()
{
    for (auto& [tipo, rg] : d_.tiposRegistro)
        rg->setEnabled(d_.caixa("REGISTRO_" + tipo.substr(std::string("TIPO_REGISTRO_").size()))->isChecked());
}

} // namespace entrycat
