/*
 * Leaves the staged list unopened until the first line, so a null arquivo_ records that nothing
 * was written, and conclui uses it to choose between commit and removal.
 */
#include "declarations/sintegra/ListaInconsistencia.h"

#include "textfile/FileError.h"

#include <filesystem>
#include <system_error>

namespace declaracoes::sintegra {

namespace fs = std::filesystem;

ListaInconsistencia::ListaInconsistencia(const std::string& arquivo, const char* nome)
    : caminho_((fs::path(arquivo).parent_path() / fs::u8path(nome)).string())
{
}

void ListaInconsistencia::linha(std::string_view texto)
{
    if (!arquivo_)
        arquivo_ = std::make_unique<textfile::StagedTextFile>(caminho_);
    arquivo_->file().writeLine(texto);
}

void ListaInconsistencia::conclui()
{
    if (arquivo_) {
        arquivo_->commit();
        return;
    }
    std::error_code erro;
    // A list that is not there is no failure: remove then leaves erro clear.
    fs::remove(fs::u8path(caminho_), erro);
    if (erro)
        throw textfile::FileError("Não foi possível remover o arquivo", caminho_, erro.value());
}

} // namespace declaracoes::sintegra
