#pragma once
// The writer of layout 018 (COD_VER "017" for periods before 2024) for one closed assessment.

#include "efd/forms/EfdWriterForm.h"
#include "efd/layouts/Layouts.h"

namespace efd {

class TF_ExportacaoEFD316 final : public EfdWriterForm {
public:
    TF_ExportacaoEFD316(QWidget* owner, int codigoEmpresa, int idApuracao, int geraBloco1010,
                        const base::DateTime& dataInicial, const base::DateTime& dataFinal,
                        const QString& caminhoArquivo, const db::Value& contaContabil)
        : EfdWriterForm(owner, efd::layout("018"),
                        {codigoEmpresa, idApuracao, geraBloco1010, dataInicial, dataFinal,
                         caminhoArquivo.trimmed().toStdString(), contaContabil})
    {
    }
};

} // namespace efd
