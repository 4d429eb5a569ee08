#pragma once
// The control grids of the "Fechamento" tab's per-state summaries: one panel per record of a
// summary query, four panels across, scrolled sideways, no insert and no delete. Every panel
// shows the same lines (a caption and the record's amount in "#,0.00") and, below them, the
// payment data of its state: the obligation box, the revenue code and the due date.
//
// Editing a panel's payment data makes its record the query's current one (moving posts the
// record left, as the dataset does) and writes the field; the query's own events write it to
// the database. A line's "Detalhes" link is a label named "Detalhes_<grid>_<column>" whose
// activation is reported with the record's position.

#include "db/DataSource.h"
#include "db/Value.h"

#include <QComboBox>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace db {
class Query;
}

namespace ui {
class DateEdit;
}

namespace assessment {

// A drop-down list of texts with a value behind each (the obligation codes), bound to no field.
class ComboItensValores : public QComboBox {
    Q_OBJECT
public:
    explicit ComboItensValores(QWidget* parent = nullptr);

    void clearLists();
    void addItemValue(const QString& item, const db::Value& value);
    const std::vector<db::Value>& values() const { return values_; }
    // The value of the chosen item; Null when none is chosen.
    db::Value value() const;
    // Chooses the item of `value`; none when the list lacks it.
    void setValue(const db::Value& value);

protected:
    void showPopup() override;

private:
    std::vector<db::Value> values_;
};

class GradeResumo : public QScrollArea {
    Q_OBJECT
public:
    struct Linha {
        QString titulo;
        std::string coluna;    // the amount shown
        bool detalhes = false; // a "Detalhes" link beside it
    };
    struct Pagamento {
        std::string obrigacao;  // the columns of the payment data; empty: the editor is bound to none
        std::string receita;
        std::string vencimento;
        bool obrigacaoEditavel = true;
        bool receitaEditavel = true;
        bool vencimentoEditavel = true;
    };

    GradeResumo(QWidget* parent, const char* nome, db::Query& query, std::vector<Linha> linhas, Pagamento pagamento,
                const char* nomeObrigacao, const char* nomeReceita, const char* nomeVencimento);

    static constexpr int kPainelsPorLinha = 4;

    // Called for every obligation box a panel creates, before it shows its value.
    std::function<void(ComboItensValores*)> preencheObrigacao;
    // After the panel's due date was edited and written to the record.
    std::function<void(int posicao)> vencimentoEditado;
    std::function<void(const std::string& coluna, int posicao)> detalhes;

    int paineis() const { return ativos_; }
    QWidget* painel(int posicao) const;
    // The amount shown on a panel's line, as its text.
    QString texto(int posicao, const std::string& coluna) const;
    ComboItensValores* obrigacao(int posicao) const;
    QLineEdit* receita(int posicao) const;
    ui::DateEdit* vencimento(int posicao) const;
    void setEditavel(bool editavel);
    // Shows the query's records in the panels, one per record (made when a record has none yet).
    void recarrega();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Painel {
        QWidget* quadro = nullptr;
        QLabel* uf = nullptr;
        std::vector<QLabel*> valores;
        ComboItensValores* obrigacao = nullptr;
        QLineEdit* receita = nullptr;
        ui::DateEdit* vencimento = nullptr;
    };

    Painel criaPainel(int posicao);
    const Painel& ativo(int posicao) const; // raises std::out_of_range beyond the records
    void mostra(int posicao);
    void ajustaLarguras();
    void escreve(int posicao, const std::string& coluna, const db::Value& valor);
    db::Value valor(int posicao, const std::string& coluna) const;

    db::Query& query_;
    db::DataSource fonte_;
    db::DataSource::Subscription assinatura_;
    std::vector<Linha> linhas_;
    Pagamento pagamento_;
    QString nomeObrigacao_, nomeReceita_, nomeVencimento_;
    QWidget* area_ = nullptr;
    QGridLayout* grade_ = nullptr;
    std::vector<Painel> paineis_; // the panels made so far, by position; the first ativos_ shown
    int ativos_ = 0;
    bool editavel_ = true;
};

} // namespace assessment
