/*
 * Finds a bank's logo on disk and keeps each answer in a process-wide cache keyed by folder and
 * bank code. The folder is worked out again at each lookup, so a changed environment variable
 * leads to new keys instead of old pictures.
 */
#include "bankslip/boleto/Logos.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImageReader>

#include <algorithm>

namespace bankslip {
namespace {

struct Estado {
    QString pasta;
    QHash<QString, QImage> lidos;
};

Estado& estado()
{
    static Estado e;
    return e;
}

} // namespace

void DefinirPastaLogos(const QString& pasta)
{
    estado().pasta = pasta;
    estado().lidos.clear();
}

QString PastaLogos()
{
    if (!estado().pasta.isEmpty())
        return estado().pasta;
    const QString ambiente = qEnvironmentVariable("KELVO_LOGOS_BANCOS");
    if (!ambiente.isEmpty())
        return ambiente;
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(programa).filePath(QStringLiteral("logos-bancos"));
}

QImage LogoDoBanco(std::string_view codigo)
{
    const QString code = QString::fromLatin1(codigo.data(), static_cast<qsizetype>(codigo.size()));
    // Only a code of three digits names a file: nothing else reaches the path.
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    const QString pasta = PastaLogos();
    const QString chave = pasta + u'|' + code;
    auto& lidos = estado().lidos;
    if (auto it = lidos.constFind(chave); it != lidos.constEnd())
        return *it;
    QImage logo;
    for (const char* ext : {".png", ".svg"}) {
        QImageReader leitor(QDir(pasta).filePath(code + QLatin1String(ext)));
        if (leitor.read(&logo))
            break;
        // What a failed read left behind must not pass for a logo, so the picture goes back to
        // null before the next extension is tried.
        logo = QImage();
    }
    // The null picture of a bank without a file is kept too; a file added later shows up once
    // DefinirPastaLogos empties the cache.
    lidos.insert(chave, logo);
    return logo;
}

} // namespace bankslip
