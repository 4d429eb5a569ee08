#pragma once
// How the columns of a bank-slip dataset map onto the field names of the bank-slip registration
// service's JSON documents (title, printing, issuer, account, agreement). The five maps are built
// when the module library loads (the frame's CarregaModulo calls criaMapasJson) and freed when it
// is unloaded (the maps' owning pointers; liberaMapasJson frees them on demand); nothing in the
// module reads them yet, they describe the contract for the slip registration to come.

#include <memory>
#include <string>
#include <vector>

namespace framework {

// How a value is written in JSON; the order is the contract's (ordinal values 0 to 6).
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; } // empty: no column feeds it
    void setNomeColunaDataSet(std::string v) { FNomeColunaDataSet = std::move(v); }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(std::string v) { FNomeColunaAPI = std::move(v); }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A map in insertion order: each entry a key text and the record it owns.
struct EntradaMapaCampos {
    std::string chave;
    std::unique_ptr<TDeDadosParaJSON> dados;
};
using ListaMapaCampos = std::vector<EntradaMapaCampos>;

// Keyed by dataset column (empty for the fields that no column feeds).
extern std::unique_ptr<ListaMapaCampos> MapaCamposTitulo;
extern std::unique_ptr<ListaMapaCampos> MapaCamposImpressao;
// Keyed by JSON field name, the records' two names empty.
extern std::unique_ptr<ListaMapaCampos> MapaCamposCedente;
extern std::unique_ptr<ListaMapaCampos> MapaCamposConta;
extern std::unique_ptr<ListaMapaCampos> MapaCamposConvenio;

// Builds the five maps in the order above (a map already built is built afresh). For the
// library's load.
void criaMapasJson();
// Frees the five maps in the same order. For the library's unload; harmless when not built.
void liberaMapasJson();

// Frees every record of the list, clears the variable that held it and frees the list; an
// absent list is skipped.
void LiberaMapaCampos(std::unique_ptr<ListaMapaCampos>& Lista);

} // namespace framework
