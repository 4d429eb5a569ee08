#pragma once
// The shaping of every fixed-width value that a barcode, a slip or a remittance record carries,
// and the edit masks of documents and postcodes. Texts are UTF-8; nothing here reads the
// process's locale.

#include <string>
#include <string_view>

namespace bankslip {

// Fits `texto` to `largura` characters:
//  - the fill character is kept when it is a digit or a letter "A" to "Z" / "a" to "z" (then
//    written in capitals); any other becomes a blank;
//  - the text is upper-cased (Unicode's default case mapping: "ç" -> "Ç", "ß" -> "SS") and
//    leading and trailing blanks and control characters are removed;
//  - each character outside the 94 allowed (the printable ASCII characters except "?") is folded
//    to one character: À-Ä -> A, Ç -> C, È-Ë -> E, Ì-Ï -> I, Ñ -> N, Ò-Ö -> O, Ù-Ü -> U; any other
//    (Å, Æ, Ð, ×, Ø, everything from Ý on, "?", control characters) becomes a blank;
//  - left-aligned (`esquerda`): the first `largura` characters, then the fill; right-aligned:
//    the fill, then the LAST `largura` characters (a longer value loses its left part).
// Numeric fields are right-aligned with "0", text fields left-aligned with a blank.
// (" São João ", 10, left, ' ') -> "SAO JOAO  "; ("12345", 3, right, '0') -> "345".
std::string FormatarCampo(std::string_view texto, int largura, bool esquerda, char preenchimento);

// FormatarCampo appended to `destino`, without a text of its own.
void AcrescentarCampo(std::string& destino, std::string_view texto, int largura, bool esquerda,
                      char preenchimento);

// Formats `texto` with an edit mask of up to three fields separated by ";": the pattern, the
// literal-saving flag (the masks in use say "0": the text holds only the data characters) and the
// blank character ("_" when the mask names none). In the pattern "0", "9" and "#" are data places
// (taking the text's characters as they are), "\" makes the next character a literal, and any
// other character is a literal, written as it stands ("/" and ":" included). Places without a
// character of the text get the blank character. Filled from the left, characters of the text left
// over follow the result; a leading "!" fills from the right, and the left-over characters stay
// in front. ("!000\.000\.000\-00;0; ", "12345678901") -> "123.456.789-01".
std::string FormatarMascara(std::string_view mascara, std::string_view texto);

// The text from its first character that is "-" or "1" to "9" on; empty when there is none.
// "000120" -> "120", "AB012" -> "12", "00-5" -> "-5".
std::string RemoverZerosEsquerda(std::string_view texto);

// The characters (not bytes) of a UTF-8 text.
std::size_t ContarCaracteres(std::string_view texto);

// The characters at `posicao` (counting from 1, as record layouts number them) to
// posicao + largura - 1 of a UTF-8 line; fewer at its end.
std::string Posicoes(std::string_view linha, int posicao, int largura);

} // namespace bankslip
