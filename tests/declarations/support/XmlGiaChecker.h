#pragma once
// A check of Mato Grosso's GIA against the element table transcribed from the official layout
// (tests/data/declaracoes/gia-mt/elementos.tsv: parent, child, kind): the two head lines, CR LF line
// ends, a well-formed document, each line indented by its depth, every element under its parent
// in the table's order (blocks may repeat, values appear once each), and every value in its form
// (valor "-?digits.dd", data "DD/MM/YYYY", mes two digits, inteiro digits, digitos five digits).
// Each fault is one text naming the line or the element.

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> verificaGiaMt(const std::string& arquivo, const std::string& tabela);

} // namespace testsupport
