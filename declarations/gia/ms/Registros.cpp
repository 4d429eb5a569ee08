/*
 * Builds the fixed-width record layouts once and shares them. The first call of registros() runs
 * monta(), which makes each layout through registro() or, for the records made up of amounts
 * alone, registroDeValores(). Positions count from 1. escreveGiaMs fills the fields by name, so
 * renaming one also means changing its query or the writer.
 */
#include "declarations/gia/ms/Registros.h"

#include "declarations/common/Campos.h"

#include <initializer_list>
#include <string>

namespace declaracoes::gia::ms {

namespace {

using namespace declaracoes::campos;
using textfile::Field;
using textfile::RecordLayout;

// The identification prefix of every line and the record number after it (20 positions), then
// the record's own fields.
RecordLayout registro(const char* tipo, int largura, const std::vector<Field>& campos)
{
    // Positions 1 to 20 (9 + 4 + 2 + 2 + 1 + 2), so a record's own fields start at 21. The writer
    // sets the first five on every line by these names; the sixth is the constant that tells the
    // records apart.
    std::vector<Field> todos = {
        digitos("Contrib_InscEstad", 1, 9),
        digitos("Gia_AnoRef", 10, 4),
        digitos("Gia_MesIRef", 14, 2),
        digitos("Gia_MesFRef", 16, 2),
        digitos("TipoGia_Codigo", 18, 1),
        Field::constant("Gia_TipoNumero", 19, 2, tipo),
    };
    todos.insert(todos.end(), campos.begin(), campos.end());
    return RecordLayout(std::string("GIA/ICMS-MS, registro ") + tipo, largura, std::move(todos));
}

// A record of amounts of fifteen positions after the prefix, each an amount or fifteen zeros.
RecordLayout registroDeValores(const char* tipo, std::initializer_list<std::pair<const char*, bool>> campos)
{
    std::vector<Field> v;
    int inicio = 21;
    // The fields follow one another without gaps in list order: in record 02 the third,
    // EstornoCredSaidBCeCP, takes 51 to 65. Inserting or moving a name shifts the ones after it.
    for (const auto& [nome, zerado] : campos) {
        v.push_back(zerado ? zeros(nome, inicio, 15) : valor15(nome, inicio));
        inicio += 15;
    }
    // inicio now stands one past the last field, hence the minus one: record 02 has 16 fields, 21
    // + 16 x 15 - 1 = 260, and record 03 has 9, giving 155.
    return registro(tipo, inicio - 1, v);
}

Registros monta()
{
    constexpr bool zerado = true;
    constexpr bool valor = false;
    // The order must be that of the members r00 to r51: they share one type, so a swap would still
    // compile. A width given by hand is the end of the last field, as in record 01: 122 + 15 - 1 =
    // 136.
    return Registros{
        registro("00", 38, {
            digitos("Gia_TipoGiaSubstituta", 21, 1),
            Field::text("Gia_AnoSubstituida", 22, 4).optional(),
            Field::text("Gia_MesISubstituida", 26, 2).optional(),
            Field::text("Gia_MesFSubstituida", 28, 2).optional(),
            digitos("Gia_TipoGiaSubstituida", 30, 1),
            digitos("Gia_FormaEntrSubstituida", 31, 1),
            Field::text("Gia_AnoMudanca", 32, 4).optional(),
            Field::text("Gia_MesMudanca", 36, 2).optional(),
            digitos("Justif_Codigo", 38, 1),
        }),
        registro("01", 136, {
            digitos("Cfop_Codigo", 21, 4),
            taxa5("CargaTribLiquida", 25),
            Field::text("UF_Sigla", 30, 2).optional(),
            valor15("ValorContabil", 32),
            valor15("BaseCalcIntegral", 47),
            valor15("Imposto", 62),
            valor15("IsentaNaoTributada", 77),
            valor15("Outras", 92),
            valor15("BaseCalcSubstTrib", 107),
            valor15("ImpostoRetidoSubstTrib", 122),
        }),
        registroDeValores("02", {{"SaidPrestDebImposto", valor}, {"OutrosDeb", valor}, {"EstornoCredSaidBCeCP", zerado},
                                 {"EstornoCred", valor}, {"TotalDeb", valor}, {"EntrAquisCredImposto", valor},
                                 {"SaldoCredorExAnterior", valor}, {"OutrosCred", valor}, {"EstornoDeb", valor},
                                 {"TotalCred", valor}, {"SaldoDevedor", valor}, {"SaldoCredor", zerado},
                                 {"Deducoes", valor}, {"ImpostoRecolher", valor}, {"SaldoCredorTransportar", valor},
                                 {"SaldoCredorTransferir", zerado}}),
        registroDeValores("03", {{"BaseCalcSubsTrib", valor}, {"ICMSSubsTrib", valor}, {"SaldoCredorAnterior", valor},
                                 {"Devolucoes", valor}, {"ImpostoRecolher", valor}, {"SaldoCredorTransportar", valor},
                                 {"OutrosCred", valor}, {"BaseCalcSTTransp", valor}, {"ImpostoDevidoTransp", valor}}),
        registro("04", 90, {
            taxa5("AliquotaX", 21),
            taxa5("AliquotaY", 26),
            valor15("BaseCalculoX", 31),
            valor15("BaseCalculoY", 46),
            valor15("ICMSApuradoX", 61),
            valor15("ICMSApuradoY", 76),
        }),
        registro("51", 37, {
            digitos("Credito_Codigo", 21, 2),
            valor15("Valor", 23),
        }),
    };
}

} // namespace

// The pointers lead to this object's own members, so they last no longer than it does.
std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    return {&r00, &r01, &r02, &r03, &r04, &r51};
}

const Registros& registros()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const Registros r = monta();
    return r;
}

} // namespace declaracoes::gia::ms
