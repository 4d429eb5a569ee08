/*
 * Resolves the role's password afresh on each call; an empty environment variable counts as unset,
 * and a file that cannot be opened gives an empty text.
 */
#include "framework/SenhaPapel.h"

#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

namespace framework {

QString ArquivoSenhaPapel()
{
    if (const char* file = std::getenv("KELVO_ROLE_PASSWORD_FILE"); file && *file)
        return QString::fromLocal8Bit(file);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kelvo/role-password");
}

std::string SenhaPapelModulo()
{
    if (const char* env = std::getenv("KELVO_ROLE_PASSWORD"); env && *env)
        return env;
    QFile file(ArquivoSenhaPapel());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // readLine() keeps the line end, which trimming removes along with blanks around the password.
    QByteArray line = file.readLine().trimmed();
    return line.toStdString();
}

} // namespace framework
