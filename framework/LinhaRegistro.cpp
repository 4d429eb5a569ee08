#include "framework/LinhaRegistro.h"

#include "framework/RotinasArquivo.h"

#include "textfile/TextFile.h"

namespace framework {

namespace {

// The line goes to a text file or into a text; one implementation for both.
struct ParaTexto {
    std::string& texto;
    void write(std::string_view t) { texto.append(t); }
    void endLine() {}
};

template <class Saida>
void grava(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador, Saida& Arquivo, int Tipo,
           std::optional<bool> Aparar)
{
    const bool apara = Aparar ? *Aparar : !AparaControle(Separador).empty() && (Tipo == 1 || Tipo == 9);
    if (Tipo == 1)
        Arquivo.write(Separador);

    const int colunas = Linha.colunas();
    std::string espaco;
    if (QtdeCampos > 0) {
        for (int i = 0; i < QtdeCampos; ++i) {
            if (i >= colunas)
                Linha.semColuna(i);
            const std::string_view texto = Linha.texto(i, espaco);
            Arquivo.write(apara ? AparaControle(texto) : texto);
            if (Tipo != 0 || i + 1 < QtdeCampos)
                Arquivo.write(Separador);
        }
    } else {
        for (int i = 0;; ++i) {
            if (i >= colunas)
                Linha.semColuna(i);
            const std::string_view texto = Linha.texto(i, espaco);
            if (texto == "#FIM#")
                break;
            Arquivo.write(apara ? AparaControle(texto) : texto);
            Arquivo.write(Separador);
        }
    }
    Arquivo.endLine();
}

} // namespace

void GravaLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador,
                       textfile::TextFile& Arquivo, int Tipo, std::optional<bool> Aparar)
{
    grava(Linha, QtdeCampos, Separador, Arquivo, Tipo, Aparar);
}

std::string TextoLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador, int Tipo,
                              std::optional<bool> Aparar)
{
    std::string texto;
    ParaTexto saida{texto};
    grava(Linha, QtdeCampos, Separador, saida, Tipo, Aparar);
    return texto;
}

} // namespace framework
