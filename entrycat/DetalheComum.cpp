/*
 * Wraps the palette, message, search and query calls of the category detail so that its units pass
 * only what varies. The searches go through the framework's shared global forms, while the one-row
 * look-up runs a query of its own.
 */
#include "entrycat/DetalheComum.h"

#include "base/Decimal.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QValidator>
#include <QToolButton>

#include <cmath>

namespace entrycat::comum {

namespace {

class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // QLineEdit takes back the text changed through the reference, and Acceptable for every input
    // means that no keystroke is refused.
    State validate(QString& texto, int&) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

void maiusculas(QLineEdit* e)
{
    // The edit does not own its validator, so the parent given here is what frees it.
    e->setValidator(new Maiusculas(e));
}

QColor corJanela()
{
    return QApplication::palette().color(QPalette::Base);
}

void pinta(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

QColor corMenu()
{
    return QApplication::palette("QMenu").color(QPalette::Window);
}

void avisa(const QString& texto, const QString& titulo)
{
    ui::Dialogs::instance().message(ui::MessageKind::Warning, texto, ui::MessageButtons::Ok, ui::mrNone, titulo);
}

// A code typed into an edit as the number its column holds; nullopt for no number.
std::optional<double> numeroDe(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return base::decimal::parse(QString::fromStdString(v.toString()).trimmed().toStdString(), ',');
}

// A missing column and a null both read as 0. Rounding turns 0.9999999 into 1, where a plain cast
// would give 0.
int flag(const db::Query& q, const char* campo)
{
    const db::Field* f = q.findField(campo);
    if (!f || f->isNull())
        return 0;
    return static_cast<int>(std::lround(f->asFloat()));
}

QToolButton* botaoPesquisa(QWidget* pai, const char* nome)
{
    auto* b = ui::make<QToolButton>(pai, nome);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

db::Value pesquisa2(const std::string& sql, int coluna, int operador)
{
    return framework::F_PesquisaGlobal2->Open(sql, 1, coluna, operador, framework::pgWordSearch);
}

db::Value pesquisa(const std::string& sql, const std::map<std::string, db::Value>& parametros)
{
    framework::TF_PesquisaGlobal& p = *framework::F_PesquisaGlobal;
    // The form is shared, so its query is closed before the text changes, and the values are bound
    // after setSql, once the new text has named its parameters.
    p.Query.close();
    p.Query.setSql(sql);
    for (const auto& [nome, valor] : parametros)
        p.Query.paramByName(nome).setValue(valor);
    p.ResultField = 1;
    p.WordSearch = true;
    return p.Open();
}

// One row of a look-up, its columns by name; nothing when no row matches.
std::optional<std::map<std::string, db::Value>> linha(const std::string& sql, const db::Value& valor)
{
    db::Query q;
    q.setSql(sql);
    q.paramByName("VALOR").setValue(valor);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    std::map<std::string, db::Value> r;
    // Only the first row is read; of two columns with the same name the later one stays in the
    // map.
    for (db::Field* f : q.fields())
        r[f->name()] = f->value();
    return r;
}

void informa(const QString& texto, const QString& titulo)
{
    ui::Dialogs::instance().message(ui::MessageKind::Information, texto, ui::MessageButtons::Ok, ui::mrNone, titulo);
}

} // namespace entrycat::comum
