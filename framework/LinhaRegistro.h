#pragma once
// The current row of a register query as the fiscal line writer reads it, whatever holds the row:
// the dataset, the forward-only reader of the EFD writers, or a copy of one row. One line writer
// serves them all (GravaLinhaArquivo).

#include <optional>
#include <string>
#include <string_view>

namespace textfile {
class TextFile;
}

namespace framework {

class LinhaRegistro {
public:
    virtual ~LinhaRegistro() = default;

    virtual int colunas() const = 0;
    // The column's value in the module's text form (db::Value::toString: "" for null, decimal
    // comma, "dd/mm/yyyy"). A text column gives its own characters without a copy; any other kind
    // is written into `espaco`, whose text the view then shows.
    virtual std::string_view texto(int coluna, std::string& espaco) const = 0;
    // Raises the row's error for a column it does not have.
    [[noreturn]] virtual void semColuna(int coluna) const = 0;
};

// GravaLinhaArquivo over any row (see RotinasArquivo.h for the line's rules). `Aparar` overrides
// the trimming rule (values trimmed only for `Tipo` 1 or 9 with a separator that is not blank):
// the legacy EFD layouts write their values as they come.
void GravaLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador,
                       textfile::TextFile& Arquivo, int Tipo, std::optional<bool> Aparar = {});
// The same line as a text, without its line end.
std::string TextoLinhaArquivo(const LinhaRegistro& Linha, int QtdeCampos, std::string_view Separador, int Tipo,
                              std::optional<bool> Aparar = {});

} // namespace framework
