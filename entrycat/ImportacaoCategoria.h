#pragma once
// The tab "Importação XML" of the category detail: the four FROM -> TO maps of the XML import
// (pairs added and changed through the code-pair dialog, deleted from the tab).

#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include <QObject>
#include <QString>

namespace entrycat {

class ImportacaoCategoria : public QObject {
    Q_OBJECT
public:
    using Mapa = TF_Categoria_Nota_Entrada_Detalhe::Mapa;

    explicit ImportacaoCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe);

    static QString nomeMapa(Mapa m);
    void constroiImportacao();
    void mostraImportacao();
    void mapaNovoRegistro(Mapa m);
    void mapaBeforePost(Mapa m);
    void dialogoPara(Mapa m);
    void adicionaPar(Mapa m);
    void modificaPar(Mapa m);
    void excluiPar(Mapa m);

private:
    TF_Categoria_Nota_Entrada_Detalhe& d_;
};

} // namespace entrycat
