#pragma once
// One of the Sintegra file's inconsistency lists beside the output ("Inconsistência
// Registro54.txt", "Inconsistência Registro71.txt"), staged as the output is: created at its first
// line, and at the end of a complete run put in place when it has lines or removed when it has
// none; a run that fails leaves the list found there as it was.

#include "textfile/StagedTextFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace declaracoes::sintegra {

class ListaInconsistencia {
public:
    // The list `nome` in the folder of the file `arquivo`.
    ListaInconsistencia(const std::string& arquivo, const char* nome);

    void linha(std::string_view texto);
    bool vazia() const { return !arquivo_; }
    // The run is complete: the list replaces the one there, or the one there is removed.
    void conclui();
    const std::string& caminho() const { return caminho_; }

private:
    std::string caminho_;
    std::unique_ptr<textfile::StagedTextFile> arquivo_;
};

} // namespace declaracoes::sintegra
