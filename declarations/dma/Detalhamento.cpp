/*
 * Sorts operation codes into detail kinds by searching constant tables of code ranges, with a
 * fixed kind for codes found in none. The detail number comes from the participant's state alone.
 * The column of record 13 is decided mostly from the kinds, so a change to a table can also move
 * amounts between that record's columns.
 */
#include "declarations/dma/Detalhamento.h"

namespace declaracoes::dma {

namespace {

// Codes `de` to `ate` (both included) are of kind `tipo`.
struct Faixa {
    int de;
    int ate;
    // Points to a literal, so the view handed to callers stays valid.
    std::string_view tipo;
};

// Entries of the state and of other states, by the code's last three digits.
constexpr Faixa kEntradasNacionais[] = {
    {101, 102, "01"}, {111, 111, "01"}, {113, 113, "01"}, {116, 118, "01"}, {120, 122, "01"}, {124, 126, "01"},
    {401, 401, "01"}, {403, 403, "01"}, {501, 501, "01"},
    {151, 154, "02"}, {408, 409, "02"},
    {201, 209, "03"}, {410, 411, "03"}, {503, 504, "03"},
    {251, 257, "04"},
    {301, 306, "05"},
    {351, 356, "06"},
    {406, 406, "07"}, {551, 552, "07"},
    {407, 407, "08"}, {556, 557, "08"},
    {414, 415, "09"}, {451, 452, "09"}, {553, 555, "09"}, {901, 926, "09"}, {949, 949, "09"},
};

// Whole four-digit codes here, not the last three. Kinds are numbered apart from the national
// table: "03" holds 3301, while 1301 is of kind "05".
constexpr Faixa kEntradasExterior[] = {
    {3101, 3102, "01"}, {3126, 3127, "01"},
    {3201, 3202, "02"}, {3205, 3207, "02"}, {3211, 3211, "02"}, {3503, 3503, "02"},
    {3251, 3251, "03"}, {3301, 3301, "03"}, {3351, 3356, "03"},
    {3551, 3551, "04"},
    {3556, 3556, "05"},
    {3553, 3553, "06"}, {3930, 3930, "06"}, {3949, 3949, "06"},
};

constexpr Faixa kSaidas[] = {
    // In the state.
    {5101, 5106, "01"}, {5109, 5120, "01"}, {5122, 5125, "01"}, {5401, 5403, "01"}, {5405, 5405, "01"}, {5501, 5502, "01"},
    {5151, 5153, "02"}, {5155, 5156, "02"}, {5408, 5409, "02"},
    {5201, 5202, "03"}, {5205, 5210, "03"}, {5410, 5411, "03"}, {5503, 5503, "03"},
    {5251, 5258, "04"},
    {5301, 5307, "05"},
    {5351, 5357, "06"},
    {5412, 5415, "07"}, {5451, 5451, "07"}, {5551, 5557, "07"}, {5901, 5929, "07"}, {5931, 5932, "07"}, {5949, 5949, "07"},
    // To other states.
    {6101, 6120, "01"}, {6122, 6125, "01"}, {6401, 6404, "01"}, {6501, 6502, "01"},
    {6151, 6153, "02"}, {6155, 6156, "02"}, {6408, 6409, "02"},
    {6201, 6202, "03"}, {6205, 6210, "03"}, {6410, 6411, "03"}, {6503, 6503, "03"},
    {6251, 6258, "04"},
    {6301, 6307, "05"},
    {6351, 6357, "06"},
    {6412, 6415, "07"}, {6551, 6554, "07"}, {6556, 6557, "07"}, {6901, 6925, "07"}, {6929, 6929, "07"}, {6931, 6932, "07"},
    {6949, 6949, "07"},
    // To the exterior.
    {7101, 7102, "01"}, {7105, 7106, "01"}, {7127, 7127, "01"}, {7501, 7501, "01"},
    {7201, 7202, "02"}, {7205, 7207, "02"}, {7210, 7211, "02"},
    {7251, 7251, "03"}, {7301, 7301, "03"}, {7358, 7358, "03"},
    {7551, 7551, "04"}, {7553, 7553, "04"}, {7556, 7556, "04"}, {7930, 7930, "04"}, {7949, 7949, "04"},
};

// No two ranges of one table overlap, so their order does not affect the result. Null tells the
// caller to apply its own default.
template <std::size_t N>
const Faixa* procura(const Faixa (&faixas)[N], int codigo)
{
    for (const Faixa& f : faixas)
        if (codigo >= f.de && codigo <= f.ate)
            return &f;
    return nullptr;
}

} // namespace

std::string_view tipoDetalhamentoEntrada(int cfop)
{
    const int primeiro = cfop / 1000;
    // 1102 and 2102 both become 102 and so kind "01".
    if (primeiro == 1 || primeiro == 2) {
        if (const Faixa* f = procura(kEntradasNacionais, cfop % 1000))
            return f->tipo;
    } else if (const Faixa* f = procura(kEntradasExterior, cfop)) {
        return f->tipo;
    }
    // Reached by unlisted codes: 1128 gives "09" and 3128 gives "06".
    return primeiro == 3 ? "06" : "09";
}

std::string_view tipoDetalhamentoSaida(int cfop)
{
    if (const Faixa* f = procura(kSaidas, cfop))
        return f->tipo;
    return cfop / 1000 == 7 ? "04" : "07";
}

int numeroDetalhamentoEntrada(std::string_view uf)
{
    // The match is exact, so the state must come trimmed and in upper case; an empty one falls
    // through to 1.
    return uf == "BA" ? 0 : uf == "EX" ? 2 : 1;
}

int numeroDetalhamentoSaida(std::string_view uf)
{
    return uf == "BA" || uf.empty() ? 0 : uf == "EX" ? 2 : 1;
}

Coluna13 colunaRegistro13(bool entrada, int cfop)
{
    if (entrada) {
        // Tested by code, because kind "06" also takes in unlisted codes: 3128 is "06" but goes to
        // no column, whereas the unlisted 1128 is "09" and goes to Outras.
        if (cfop / 1000 == 3)
            return cfop == 3551                                    ? Coluna13::AtivoImobilizado
                   : cfop == 3556                                  ? Coluna13::MaterialUso
                   : cfop == 3553 || cfop == 3930 || cfop == 3949 ? Coluna13::Outras
                                                                   : Coluna13::Nenhuma;
        const std::string_view tipo = tipoDetalhamentoEntrada(cfop);
        return tipo == "07" ? Coluna13::AtivoImobilizado : tipo == "08" ? Coluna13::MaterialUso
             : tipo == "09" ? Coluna13::Outras : Coluna13::Nenhuma;
    }
    const std::string_view tipo = tipoDetalhamentoSaida(cfop);
    // The kind must be read with the first digit: "04" puts 7551 in Outras, but 5251, also "04",
    // in no column.
    return (cfop / 1000 == 7 ? tipo == "04" : tipo == "07") ? Coluna13::Outras : Coluna13::Nenhuma;
}

} // namespace declaracoes::dma
