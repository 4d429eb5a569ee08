/*
 * Hands the shared form its widget name and Classe::Atual, adding no behaviour here.
 */
#include "declarations/gia/TF_ExportacaoNovaGIA0210.h"

namespace declaracoes::gia {

TF_ExportacaoNovaGIA0210::TF_ExportacaoNovaGIA0210(QWidget* owner)
    : GiaWriterForm(owner, QStringLiteral("F_ExportacaoNovaGIA0210"), Classe::Atual)
{
}

} // namespace declaracoes::gia
