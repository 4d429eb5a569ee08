#pragma once
// The banks' logos. They are brand images, which this system does not ship: the installation puts
// them in a folder, one file per bank code ("341.png" or "341.svg"). The folder is the one given
// to DefinirPastaLogos, else the environment's KELVO_LOGOS_BANCOS, else "logos-bancos" beside the
// program. A bank without a readable file has no logo, and its slip shows the bank's name instead.

#include <QImage>
#include <QString>

#include <string_view>

namespace bankslip {

// The logo of a three-digit bank code, or a null picture (read once per code and folder).
QImage LogoDoBanco(std::string_view codigo);

// The folder to read the logos from; an empty text goes back to the default.
void DefinirPastaLogos(const QString& pasta);
QString PastaLogos();

} // namespace bankslip
