#pragma once
// Reading numbers out of text, the same way everywhere in the program:
// the retry count box, the command builder, the output interpreter and the
// completion test all use these.
#include <QString>

namespace numtext {

// The number at the front of a text. Blanks, tabs and line feeds are ignored
// wherever they stand; "." is the decimal separator; an exponent (E or D) is
// allowed; "&H" and "&O" read a hexadecimal or octal whole number. Reading
// stops at the first character that cannot continue the number; a text
// without a leading number gives 0.
double leadingNumber(const QString &text);

// Whether the whole text reads as a number: optional surrounding blanks,
// optional sign, digits with an optional decimal separator (also a trailing
// one, "5."), optional exponent; or "&H"/"&O" whole numbers. Empty is not a
// number.
bool isNumber(const QString &text);

// The shortest decimal form of a number: 5, 12, 2.5, 0.1, 1E+20.
QString shortest(double value);

} // namespace numtext
