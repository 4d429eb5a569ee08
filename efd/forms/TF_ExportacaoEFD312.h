#pragma once
// The writer of layout 017 (the periods of 2023) for one closed assessment. geraBloco1010 is kept
// as the form receives it and read by no step: register 1010 is always written.

#include "efd/forms/EfdWriterForm.h"
#include "efd/layouts/Layouts.h"

namespace efd {

class TF_ExportacaoEFD312 final : public EfdWriterForm {
public:
    TF_ExportacaoEFD312(QWidget* owner, int codigoEmpresa, int idApuracao, int geraBloco1010,
                        const base::DateTime& dataInicial, const base::DateTime& dataFinal,
                        const QString& caminhoArquivo, const db::Value& contaContabil)
        : EfdWriterForm(owner, efd::layout("017"),
                        {codigoEmpresa, idApuracao, geraBloco1010, dataInicial, dataFinal,
                         caminhoArquivo.trimmed().toStdString(), contaContabil})
    {
    }
};

} // namespace efd
