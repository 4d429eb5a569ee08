/*
 * Checks one file twice over the same bytes: first as plain text, for line ends, head lines and
 * indentation, then through a stream reader, against the parent, child and kind rows of the table.
 * Both passes append to one list of faults and carry on, so a single call can report several; a
 * file that cannot be opened returns at once with one. In the second pass a stack of open blocks
 * remembers the position of the last child and the names met, which start tags update and the
 * block's end tag reads to find what is missing.
 */
#include "declcheck/XmlGiaChecker.h"

#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <fstream>
#include <map>
#include <sstream>

namespace testsupport {

namespace {

// The position of an entry in its parent's vector is the order the elements must follow, so the
// order of the table's lines matters.
struct Filho {
    std::string nome;
    std::string tipo;
};

struct Aberto {
    std::string nome;
    int ultimo = -1;
    std::map<std::string, int> vistos;
};

} // namespace

std::vector<std::string> verificaGiaMt(const std::string& arquivo, const std::string& tabela)
{
    // Keyed by parent name. The root element's parent is the empty string, so its row in the table
    // starts with a tab.
    std::map<std::string, std::vector<Filho>> filhos;
    {
        std::ifstream in(tabela);
        for (std::string l; std::getline(in, l);) {
            if (l.empty() || l[0] == '#')
                continue;
            std::stringstream s(l);
            std::string pai, filho, tipo;
            std::getline(s, pai, '\t');
            std::getline(s, filho, '\t');
            std::getline(s, tipo, '\t');
            filhos[pai].push_back({filho, tipo});
        }
    }
    std::vector<std::string> faltas;
    std::ifstream in(arquivo, std::ios::binary);
    if (!in)
        return {"no file " + arquivo};
    std::stringstream conteudo;
    conteudo << in.rdbuf();
    const std::string texto = conteudo.str();
    if (texto.size() < 2 || texto.compare(texto.size() - 2, 2, "\r\n") != 0)
        faltas.push_back("the last line has no CR LF");

    // The lines: the head lines and each line's indentation.
    std::vector<std::string> linhas;
    for (std::size_t p = 0; p < texto.size();) {
        const std::size_t fim = texto.find("\r\n", p);
        linhas.push_back(texto.substr(p, fim == std::string::npos ? std::string::npos : fim - p));
        if (fim == std::string::npos)
            break;
        p = fim + 2;
    }
    if (linhas.size() < 3 || linhas[0] != "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        || linhas[1] != "<!DOCTYPE GIA SYSTEM \"DTDGia.DTD\">")
        faltas.push_back("the head lines are not the declaration and the document type");
    int profundidade = 0;
    // Indentation is one blank per level: `<a>` at 0 raises the depth to 1, `<b>1</b>` needs one
    // blank and leaves it, and `</a>` lowers it to 0 before the comparison.
    for (std::size_t k = 2; k < linhas.size(); ++k) {
        const std::string& l = linhas[k];
        const std::size_t brancos = l.find_first_not_of(' ');
        const std::string tag = brancos == std::string::npos ? std::string() : l.substr(brancos);
        const bool fecha = tag.rfind("</", 0) == 0;
        const bool valor = !fecha && tag.find("</") != std::string::npos;
        if (fecha)
            --profundidade;
        if (static_cast<int>(brancos) != profundidade)
            faltas.push_back("linha " + std::to_string(k + 1) + ": " + std::to_string(brancos) + " brancos, a profundidade é "
                             + std::to_string(profundidade));
        if (!fecha && !valor)
            ++profundidade;
    }

    // The document: well-formed, each element in its place and order, each value in its form.
    const std::map<std::string, QRegularExpression> formas = {
        {"valor", QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"))},
        {"data", QRegularExpression(QStringLiteral("^[0-3][0-9]/[01][0-9]/[0-9]{4}$"))},
        {"mes", QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2])$"))},
        {"inteiro", QRegularExpression(QStringLiteral("^[0-9]+$"))},
        {"digitos", QRegularExpression(QStringLiteral("^[0-9]{5}$"))},
    };
    QXmlStreamReader xml(QByteArray::fromStdString(texto));
    std::vector<Aberto> pilha;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const std::string nome = xml.name().toString().toStdString();
            const std::string pai = pilha.empty() ? std::string() : pilha.back().nome;
            const auto& lista = filhos[pai];
            int indice = -1;
            for (std::size_t i = 0; i < lista.size(); ++i)
                if (lista[i].nome == nome)
                    indice = static_cast<int>(i);
            const std::string onde = "linha " + std::to_string(xml.lineNumber()) + " <" + nome + ">";
            if (indice < 0) {
                faltas.push_back(onde + ": não é filho de <" + pai + ">");
                // Reads past the matching end tag, which would otherwise reach the end branch
                // below and take the parent off the stack.
                xml.skipCurrentElement();
                continue;
            }
            const Filho& f = lista[static_cast<std::size_t>(indice)];
            if (!pilha.empty()) {
                Aberto& a = pilha.back();
                // After the child at position 2, one at position 1 is out of order and so is a
                // second value at 2, while a second block at 2 is accepted.
                if (indice < a.ultimo || (indice == a.ultimo && f.tipo != "bloco"))
                    faltas.push_back(onde + ": fora da ordem de <" + pai + ">");
                a.ultimo = indice;
                ++a.vistos[nome];
            }
            if (f.tipo == "bloco") {
                pilha.push_back(Aberto{nome, -1, {}});
                continue;
            }
            // This also consumes the value's end tag, so the end branch sees blocks and not
            // values.
            const QString v = xml.readElementText();
            const auto forma = formas.find(f.tipo);
            if (forma != formas.end() && !forma->second.match(v).hasMatch())
                faltas.push_back(onde + ": \"" + v.toStdString() + "\" não é " + f.tipo);
        } else if (token == QXmlStreamReader::EndElement) {
            if (pilha.empty())
                continue;
            const Aberto a = pilha.back();
            pilha.pop_back();
            // A listed value must be present, even if its text is empty; a block that is absent is
            // no fault.
            for (const Filho& f : filhos[a.nome])
                if (f.tipo != "bloco" && a.vistos.count(f.nome) == 0)
                    faltas.push_back("<" + a.nome + "> sem <" + f.nome + ">");
        }
    }
    // A parse error also ends the loop, so blocks still open at that point are not searched for
    // missing values.
    if (xml.hasError())
        faltas.push_back("XML mal formado na linha " + std::to_string(xml.lineNumber()) + ": "
                         + xml.errorString().toStdString());
    return faltas;
}

} // namespace testsupport
