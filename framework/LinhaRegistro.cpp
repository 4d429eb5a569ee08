#include "framework/LinhaRegistro.h"

#include "framework/RotinasArquivo.h"

#include "base/Text.h"

#include "textfile/TextFile.h"

namespace framework {

namespace {

// The line's text without its end, assembled in `linha`. A missing column raises (through the
// row) with `linha` holding what came before it.
void monta(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador, int Tipo,
           std::optional<bool> Aparar, std::string& linha)
{
    const bool apara = Aparar ? *Aparar : !AparaControle(Separador).empty() && (Tipo == 1 || Tipo == 9);
    if (Tipo == 1)
        linha.append(Separador);

    const int colunas = Linha.colunas();
    std::string espaco;
    // Most layouts separate by one character, appended without a copy call per field.
    const auto separa = [&linha, Separador] {
        if (Separador.size() == 1)
            linha.push_back(Separador.front());
        else
            linha.append(Separador);
    };
    if (QtdeCampos > 0) {
        for (int i = 0; i < QtdeCampos; ++i) {
            if (i >= colunas)
                Linha.semColuna(i);
            const std::string_view texto = Linha.texto(i, espaco);
            linha.append(apara ? base::text::trimControls(texto) : texto);
            if (Tipo != 0 || i + 1 < QtdeCampos)
                separa();
        }
        return;
    }
    for (int i = 0;; ++i) {
        if (i >= colunas)
            Linha.semColuna(i);
        const std::string_view texto = Linha.texto(i, espaco);
        if (texto == "#FIM#")
            return;
        linha.append(apara ? base::text::trimControls(texto) : texto);
        separa();
    }
}

} // namespace

// The line is assembled first and written with one call; a line that fails for a missing column
// is written as far as it got, without its end, as a field-by-field writer leaves it.
void GravaLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador,
                       textfile::TextFile& Arquivo, int Tipo, std::optional<bool> Aparar)
{
    thread_local std::string linha;
    linha.clear();
    try {
        monta(Linha, QtdeCampos, Separador, Tipo, Aparar, linha);
    } catch (...) {
        Arquivo.write(linha);
        throw;
    }
    Arquivo.writeLine(linha);
}

std::string TextoLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador, int Tipo,
                              std::optional<bool> Aparar)
{
    std::string linha;
    monta(Linha, QtdeCampos, Separador, Tipo, Aparar, linha);
    return linha;
}

} // namespace framework
