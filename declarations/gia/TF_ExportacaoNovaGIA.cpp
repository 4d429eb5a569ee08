/*
 * Hands the shared form its widget name and Classe::Antiga, adding no behaviour here.
 */
#include "declarations/gia/TF_ExportacaoNovaGIA.h"

namespace declaracoes::gia {

TF_ExportacaoNovaGIA::TF_ExportacaoNovaGIA(QWidget* owner)
    : GiaWriterForm(owner, QStringLiteral("F_ExportacaoNovaGIA"), Classe::Antiga)
{
}

} // namespace declaracoes::gia
