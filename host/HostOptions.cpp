/*
 * Turns the command line into a checked HostOptions, or into the text the caller prints instead.
 * Parsing goes from syntax to help to the meaning of each value, and the first problem found ends
 * it, so one run reports one error. main calls missingDisplay only after the options are accepted,
 * which keeps help and usage errors working without a screen. The default database path is worked
 * out in one place, so the help shows the same path that the host opens.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace host {

QString defaultDatabasePath()
{
    // Only the path is built here; nothing is created on disk. runHost asks for it when
    // databasePath is empty and makes the folder before opening the database.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kelvo/kelvo.db"_s;
}

QString missingDisplay(const char* (*env)(const char*))
{
    // A variable that is set but empty counts as unset, so DISPLAY="" alone still gives the
    // message. The value is not tried: a DISPLAY naming a dead server passes here.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = env(name); v && *v)
            return {};
    return u"Não há tela para abrir as janelas (nem DISPLAY nem WAYLAND_DISPLAY estão definidas): rode-o numa "
           "área de trabalho, ou sem janelas com QT_QPA_PLATFORM=offscreen."_s;
}

namespace {

// The help, as every console prints it: the usage line, then what each option does.
QString helpText()
{
    // The text ends with its own line break because main adds one to errors only. %1 is the only
    // place marker, so another percent sign followed by a digit would disturb the substitution.
    return u"Uso: kelvo-host [--database BANCO] [--demo] [--module taxassess|entrycat] [--user NOME] [--language N]\n"
           "                 [--company CODIGO] [--modal | --modeless] [--close-after MS]\n"
           "Abre um módulo KELVO sobre um banco de dados, como o host do sistema. As janelas precisam de uma tela,\n"
           "ou de QT_QPA_PLATFORM=offscreen para rodar sem ela.\n"
           "  -d, --database BANCO  o arquivo do banco (padrão: %1, criado no primeiro uso) ou o endereço\n"
           "                        postgresql://usuario@servidor[:porta]/banco de um servidor, cuja senha vem de\n"
           "                        KELVO_DB_PASSWORD ou do arquivo que KELVO_DB_PASSWORD_FILE indica. Um arquivo\n"
           "                        que não existe é recusado, salvo com --demo.\n"
           "  --demo                preenche um banco novo com a empresa de demonstração, suas configurações e um\n"
           "                        usuário; um banco com empresas suas é recusado e nada é escrito.\n"
           "  -m, --module NOME     o módulo: taxassess ou entrycat (padrão taxassess).\n"
           "  -u, --user NOME       o usuário do banco (padrão KELVO_USER_DEMO).\n"
           "  -l, --language N      o idioma: 1 português, 2 espanhol, 3 inglês (padrão 1).\n"
           "  -c, --company CODIGO  a empresa padrão (padrão 1).\n"
           "  --modal, --modeless   mostra a janela do módulo modal ou não modal (o padrão).\n"
           "  --close-after MS      fecha as janelas do módulo depois de MS milissegundos (execuções sem usuário).\n"
           "  -h, --help            mostra esta ajuda.\n"
           "Saída: 0 feito; 1 o banco recusou o trabalho; 2 erro de uso; 3 o módulo não pôde ser carregado; 4 o\n"
           "módulo falhou; 5 não há tela para as janelas.\n"_s.arg(defaultDatabasePath());
}

// What a refused command line lacks, in the consoles' words.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments, const QList<QCommandLineOption>& options)
{
    // Only the first unknown option is named. Qt gives the names without dashes, so they are put
    // back by length: "x" becomes "-x" and "foo" becomes "--foo".
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return u"A opção %1%2 não existe."_s.arg(name.size() == 1 ? u"-"_s : u"--"_s, name);
    }
    // An option that takes a value was the last argument.
    const QString last = arguments.isEmpty() ? QString() : arguments.last();
    // Options with a value name are those that take a value. For "kelvo-host --demo -d" the last
    // argument "-d" matches a name of the database option, so the message says that -d needs a
    // value.
    for (const QCommandLineOption& o : options)
        if (!o.valueName().isEmpty())
            for (const QString& name : o.names())
                if (last == (name.size() == 1 ? u"-"_s : u"--"_s) + name)
                    return u"A opção %1 precisa de um valor."_s.arg(last);
    // Whatever neither test above recognises keeps Qt's own wording.
    return parser.errorText();
}

} // namespace

// `help` is set on every path, while `error` is written only when nothing is returned. moduleDir
// is not an option here and stays empty, which makes runHost look beside the program.
std::optional<HostOptions> parseOptions(const QStringList& arguments, QString& error, bool& help)
{
    help = false;
    QCommandLineParser parser;
    QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Mostra a ajuda."_s);
    QCommandLineOption database({u"d"_s, u"database"_s}, u"O banco de dados."_s, u"file"_s);
    QCommandLineOption demo(u"demo"_s, u"Preenche um banco novo com a demonstração."_s);
    QCommandLineOption user({u"u"_s, u"user"_s}, u"O usuário do banco."_s, u"name"_s);
    QCommandLineOption language({u"l"_s, u"language"_s}, u"O idioma."_s, u"number"_s, u"1"_s);
    QCommandLineOption company({u"c"_s, u"company"_s}, u"A empresa padrão."_s, u"code"_s, u"1"_s);
    QCommandLineOption modal(u"modal"_s, u"Janela modal."_s);
    QCommandLineOption modeless(u"modeless"_s, u"Janela não modal."_s);
    QCommandLineOption module({u"m"_s, u"module"_s}, u"O módulo."_s, u"name"_s, u"taxassess"_s);
    QCommandLineOption closeAfter(u"close-after"_s, u"Fecha as janelas depois de tanto tempo."_s, u"ms"_s);
    // parseError searches this same list, so an option left out of it would be neither accepted
    // nor explained.
    const QList<QCommandLineOption> options = {helpOption, database, demo, user, language, company,
                                               modal, modeless, module, closeAfter};
    parser.addOptions(options);

    const QString again = u" Veja kelvo-host --help."_s;
    // parse() only reports failure, whereas Qt's process() would print its own message and end the
    // program, bypassing main's exit codes.
    if (!parser.parse(arguments)) {
        error = parseError(parser, arguments, options) + again;
        return std::nullopt;
    }
    // Help wins over wrong values but not over wrong syntax: "--help --language 9" prints the
    // help, while "--help --foo" is refused above.
    if (parser.isSet(helpOption)) {
        help = true;
        error = helpText();
        return std::nullopt;
    }
    // A bare file name is refused, not ignored, since ignoring it would open the default database
    // in place of the one the user meant.
    if (!parser.positionalArguments().isEmpty()) {
        error = u"O argumento %1 não é uma opção: o banco de dados vem com --database."_s.arg(
                    parser.positionalArguments().first())
                + again;
        return std::nullopt;
    }

    HostOptions o;
    // Left empty when the option is absent; openDatabase in the host relies on that to tell the
    // default file, which it may create, from a path the user typed.
    o.databasePath = parser.value(database);
    o.demo = parser.isSet(demo);
    // Without --user the default of HostOptions stays. A given name is trimmed and put in
    // capitals, so " ana " becomes "ANA" and a name of blanks is caught as empty below.
    if (parser.isSet(user))
        o.user = parser.value(user).trimmed().toUpper();
    if (o.user.isEmpty()) {
        error = u"O usuário do banco (--user) não pode ficar vazio."_s;
        return std::nullopt;
    }
    bool ok = false;
    o.language = parser.value(language).toInt(&ok);
    // toInt gives 0 and clears `ok` for text such as "en", so both tests are needed: one for
    // non-numbers, one for the range. The message quotes the text as typed.
    if (!ok || o.language < 1 || o.language > 3) {
        error = u"O idioma (--language) é 1, 2 ou 3, não '%1'."_s.arg(parser.value(language));
        return std::nullopt;
    }
    o.company = parser.value(company).toInt(&ok);
    // A number too large for an int also clears `ok` and is refused, not wrapped.
    if (!ok || o.company <= 0) {
        error = u"A empresa (--company) é um número inteiro positivo, não '%1'."_s.arg(parser.value(company));
        return std::nullopt;
    }
    if (parser.isSet(modal) && parser.isSet(modeless)) {
        error = u"--modal e --modeless não vão juntas: escolha uma."_s;
        return std::nullopt;
    }
    // --modeless has no field of its own: it names the default and matters only in the conflict
    // test above.
    o.modal = parser.isSet(modal);
    // The option is tested for presence because 0 in closeAfterMs means never closing;
    // "--close-after 0" is an error, not a way to say so.
    if (parser.isSet(closeAfter)) {
        o.closeAfterMs = parser.value(closeAfter).toInt(&ok);
        if (!ok || o.closeAfterMs <= 0) {
            error = u"O tempo de --close-after é um número positivo de milissegundos, não '%1'."_s.arg(
                parser.value(closeAfter));
            return std::nullopt;
        }
    }
    o.module = parser.value(module);
    // The comparison is exact, capitals included, because runHost builds the library's file name
    // from this text: "entrycat" becomes libentrycat.so.
    if (o.module != u"taxassess"_s && o.module != u"entrycat"_s) {
        error = u"O módulo (--module) é taxassess ou entrycat, não '%1'."_s.arg(o.module);
        return std::nullopt;
    }
    return o;
}

} // namespace host
