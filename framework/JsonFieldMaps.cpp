/*
 * Builds and frees the five global maps that tie database columns or API field names to JSON
 * converters. The constant tables hold the data; porColuna() and porCampoApi() turn each row into
 * a list entry made of a key and an owned TDeDadosParaJSON. criaMapasJson() has to run before the
 * maps are used, as the globals are null until then and again after liberaMapasJson().
 */
#include "framework/JsonFieldMaps.h"

#include <initializer_list>

namespace framework {

// Each global owns its list and, through the entries, the converters, so a pointer taken from a
// map is valid only until that map is released or rebuilt.
std::unique_ptr<ListaMapaCampos> MapaCamposTitulo;
std::unique_ptr<ListaMapaCampos> MapaCamposImpressao;
std::unique_ptr<ListaMapaCampos> MapaCamposCedente;
std::unique_ptr<ListaMapaCampos> MapaCamposConta;
std::unique_ptr<ListaMapaCampos> MapaCamposConvenio;

namespace {

using enum TJSONTipoCampo;

// One row of a map keyed by column. An empty `coluna` gives an entry with an empty key, and
// kTitulo has many of those, so such entries can be told apart only by their API name.
struct Coluna {
    const char* coluna;
    const char* api;
    // The type is handed to the converter as it stands. In kTitulo only VALOR is tpMoney; DESCONTO
    // and MULTA are tpString like the other rows.
    TJSONTipoCampo tipo;
};

// One row of a map keyed by the API name itself, with no column behind it.
struct CampoApi {
    const char* api;
    TJSONTipoCampo tipo;
};

// Column -> JSON field; a field without a column is written by its JSON name alone.
constexpr Coluna kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
};

// Uses the column form even for its single row, so the entry is found under
// TIPO_IMPRESSAO_PLUGBOLETO and not under TipoImpressao.
constexpr Coluna kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

constexpr CampoApi kCedente[] = {
    {"CedenteRazaoSocial", tpString},
    {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr CampoApi kConta[] = {
    {"ContaCodigoBanco", tpString},
    {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},
    {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},
    {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

// The types are mixed here: a new row has to state whether it is tpString, tpBoolean or tpInteger,
// because nothing is derived from the name.
constexpr CampoApi kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N comes from the array, so a row added to a table needs no other change. The row VALOR,
// TituloValor, tpMoney becomes the key "VALOR" with a converter that holds both names and the
// type.
template <std::size_t N>
std::unique_ptr<ListaMapaCampos> porColuna(const Coluna (&campos)[N])
{
    auto lista = std::make_unique<ListaMapaCampos>();
    lista->reserve(N);
    for (const Coluna& c : campos)
        lista->push_back({c.coluna, std::make_unique<TDeDadosParaJSON>(c.coluna, c.api, c.tipo)});
    return lista;
}

// Here the name goes into the key alone and the converter gets two empty strings: CedenteEmail
// becomes the key "CedenteEmail" with a converter that knows only tpString. Code that needs the
// JSON name must therefore read it from the entry's key.
template <std::size_t N>
std::unique_ptr<ListaMapaCampos> porCampoApi(const CampoApi (&campos)[N])
{
    auto lista = std::make_unique<ListaMapaCampos>();
    lista->reserve(N);
    for (const CampoApi& c : campos)
        lista->push_back({c.api, std::make_unique<TDeDadosParaJSON>(std::string(), std::string(), c.tipo)});
    return lista;
}

} // namespace

void LiberaMapaCampos(std::unique_ptr<ListaMapaCampos>& Lista)
{
    // Moving the list out makes the global null before any converter is destroyed, so nothing can
    // reach a half-freed map through it. A null list is accepted, which makes a second release
    // harmless.
    std::unique_ptr<ListaMapaCampos> lista = std::move(Lista);
    if (!lista)
        return;
    // Frees the converters from first to last; the list itself goes when the local pointer leaves
    // scope.
    for (EntradaMapaCampos& entrada : *lista)
        entrada.dados.reset();
}

void criaMapasJson()
{
    // Releases all five old maps before the first new one is built, so a repeated call starts
    // afresh. If building one throws, the maps before it stay set and the rest remain null.
    liberaMapasJson();
    MapaCamposTitulo = porColuna(kTitulo);
    MapaCamposImpressao = porColuna(kImpressao);
    MapaCamposCedente = porCampoApi(kCedente);
    MapaCamposConta = porCampoApi(kConta);
    MapaCamposConvenio = porCampoApi(kConvenio);
}

void liberaMapasJson()
{
    LiberaMapaCampos(MapaCamposTitulo);
    LiberaMapaCampos(MapaCamposImpressao);
    LiberaMapaCampos(MapaCamposCedente);
    LiberaMapaCampos(MapaCamposConta);
    LiberaMapaCampos(MapaCamposConvenio);
}

} // namespace framework
