#pragma once
// A check of a written declaration file against the record table transcribed from the official
// layout (tests/data/declaracoes/<declaração>/registros.tsv: record, field, column, start, width,
// kind): every line of an unknown type or of the wrong length, every digits, amount or date field
// holding other characters (a date of blanks is no date, and passes), and the declaration's own
// counts. Each fault is one text naming the line ("linha 3 (CR10): ...").

#include "textfile/RecordLayout.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct CampoTabela {
    std::string registro;
    int numero = 0;
    std::string coluna;
    int inicio = 0;
    int largura = 0;
    std::string tipo; // constant, digits, amount, date, text
};

// The bytes of a file, empty when it cannot be read.
std::string conteudoArquivo(const std::string& caminho);

// The table's fields by record, in field order.
std::map<std::string, std::vector<CampoTabela>> leTabelaRegistros(const std::string& caminho);

struct LinhaLida {
    int numero = 0;       // from 1
    std::string registro; // the record type, empty when unknown
    std::string texto;    // without its line end
};

class RecordFileChecker {
public:
    using TipoDaLinha = std::function<std::string(std::string_view linha)>;
    using Contagens = std::function<void(const std::vector<LinhaLida>& linhas, std::vector<std::string>& faltas)>;

    RecordFileChecker(std::map<std::string, std::vector<CampoTabela>> tabela, TipoDaLinha tipo, Contagens contagens = {});
    // The delimited mode: the fields of a line are separated by `separador`, the table's start
    // column is the field's number and its width the most characters the field holds (0: any);
    // a line must hold the record's number of fields, and an empty field or one of one blank
    // passes every kind (the layouts' empty value).
    static RecordFileChecker delimitado(std::map<std::string, std::vector<CampoTabela>> tabela, char separador,
                                        Contagens contagens = {});

    // The faults of the file; empty when it passes. A file without CR LF line ends is a fault.
    std::vector<std::string> verifica(const std::string& caminho) const;
    std::vector<LinhaLida> linhas(const std::string& caminho) const;

private:
    void verificaCampos(const LinhaLida& l, std::vector<std::string>& faltas) const;
    void verificaDelimitada(const LinhaLida& l, std::vector<std::string>& faltas) const;

    std::map<std::string, std::vector<CampoTabela>> tabela_;
    TipoDaLinha tipo_;
    Contagens contagens_;
    char separador_ = 0;
};

// The fields of a delimited line.
std::vector<std::string> camposDaLinha(std::string_view linha, char separador);

// A layout's field by the kind the record tables give it: "constant", "digits", "amount", "date"
// or "text".
const char* tipoDoCampo(const textfile::Field& f);

// Where the writer's record layouts differ from the table: a record the table lacks or the layouts
// lack, a field of another name, start, width or kind ("constant", "digits", "amount", "date",
// "text"). Empty when they are the same; the record's name is the last word of its layout's.
std::vector<std::string> diferencasDaTabela(const std::vector<const textfile::RecordLayout*>& layouts,
                                            const std::string& tabela);

// A record's line from its values; "recusa: " and the refusal's message when the record refuses one.
std::string linhaDoRegistro(const textfile::RecordLayout& layout,
                            const std::vector<std::pair<std::string, textfile::FieldValue>>& valores);

// The checker of São Paulo's Nova GIA (record type "CR" + the line's first two characters), with
// its counts: CR05's counts of CR10, CR20, CR30 and CR31, each CR10's of its CR14, each CR14's of
// its CR18 and each CR20's of its CR25 to CR28.
RecordFileChecker checkerGiaSp(const std::string& tabela);

// The checker of Mato Grosso do Sul's GIA/ICMS: the record type is the number after the 18
// characters of the identification prefix ("01"), and every line carries the same prefix.
RecordFileChecker checkerGiaMs(const std::string& tabela);

// The checker of Bahia's DMA (record type: the line's first two characters), with its count: record
// 99's QUANTIDADE_DMA against the number of records 01.
RecordFileChecker checkerDma(const std::string& tabela);

// The checker of Santa Catarina's DIME (record type: the line's first two characters), with its
// counts and totals recomputed from the file: record 98's count of the lines of records 20 to 84,
// record 99's of every line, and the total lines of quadros 46 ("990"), 47 ("99999"), 49 and 50
// ("TT") against the sums of their lines.
RecordFileChecker checkerDime(const std::string& tabela);

// The checker of the Sintegra file (record type: the line's first two characters, with the
// sub-type of a record 88, "90 1" and "90 2" for the two records 90), with its counts: every pair
// of the records 90 against the lines of its type, and the "99" total against the file's lines.
RecordFileChecker checkerSintegra(const std::string& tabela);

// The checker of Pará's DIEF (record type: the subtype of the record 88, the line's third and
// fourth characters), with its count: record 10's ANEXO_III flag, "0" when the file has records 21
// and "1" when it has none.
RecordFileChecker checkerDief(const std::string& tabela);

// The checker of the PGVAT file ("|"-separated registers, the record type its first field), with
// its counts recomputed from the lines: 0990, 5990 and 9990 against the lines of their block (their
// own included, 9999 left out), 9999 against every line, and every 9900 against the lines of its
// register; a register written without a 9900 line, or a 9900 line of a count 0, is a fault.
RecordFileChecker checkerPgvat(const std::string& tabela);

} // namespace testsupport
