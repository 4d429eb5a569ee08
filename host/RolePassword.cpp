/*
 * Makes the server and the module's setting agree on the role's password. A role that already has
 * one is left alone; otherwise the existing setting is used, or a random password is generated and
 * saved, and then given to the server.
 */
#include "RolePassword.h"

#include "database/RoleSetting.h"
#include "database/packages/PkgKelvo.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>
#include <string>

namespace host {
namespace {

bool roleHasPassword(db::Connection& conn)
{
    db::Statement st(conn, "SELECT COUNT(*) N FROM KELVO.PAPEL_SENHA WHERE PAPEL = :PAPEL");
    st.bind("PAPEL", db::Value(database::kModuleRole));
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() > 0;
}

// 29 capital letters and digits, as the suite's role passwords are.
std::string randomPassword()
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    // Both bounds are included: 26 letters and 10 digits give indexes 0 to 35.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string password;
    for (int i = 0; i < 29; ++i)
        password += alphabet[pick(rd)];
    return password;
}

void writeSetting(const std::string& password)
{
    const QString path = QString::fromStdString(database::rolePasswordFile());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::SqlError("The role password setting cannot be written to " + path.toStdString() + ": "
                           + file.errorString().toStdString());
    // Access is narrowed to the owner while the file is still empty, before the password goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(password.c_str(), static_cast<qint64>(password.size()));
    file.write("\n");
}

} // namespace

bool ensureRolePassword(db::Connection& conn)
{
    if (roleHasPassword(conn))
        return false;
    std::string password = database::moduleRolePassword();
    if (password.empty()) {
        password = randomPassword();
        // Saved before the server learns it: if the file cannot be opened, the exception leaves
        // the role without a password and a later run can try again.
        writeSetting(password);
    }
    database::setRolePassword(conn, database::kModuleRole, password);
    return true;
}

} // namespace host
