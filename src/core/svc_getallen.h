// Numbers and texts: reading and rounding numbers, signed and rounded texts, lists and
// case-insensitive comparison.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

// Round to the nearest whole number, halves to the even neighbour (independent of the
// floating-point rounding mode).
double RondHalfEven(double x);

// "," and "." both as decimal mark; 0 for an empty or unreadable text.
float TekstNaarGetal(const std::string& tekst);
// zeroText for 0, "-n" when negative, "+n" when positive.
std::string TekstMetTeken(int n, const std::string& zeroText);
// Rounds first (ties to even).
std::string TekstMetTeken(double n, const std::string& zeroText);
// The nearest multiple of b, halves away from zero (b = 0 gives a).
int RondAfOpVeelvoud(int a, int b);
// Rounds a and b to whole numbers first (ties to even).
int RondAfOpVeelvoud(double a, double b);
int IndexInLijst(const std::string& tekst, const std::vector<std::string>& lijst, int standaard);
// The part after the first "//" (at most 1000 characters), or the whole text.
std::string NaScheiding(const std::string& tekst);
// "HW"; "LW" / "LW" / "NW" for the current language (or the given one); "" otherwise.
std::string ExtreemNaam(int soort);
std::string ExtreemNaam(int soort, int taal);

// Case-insensitive (ASCII) helpers.
std::string NaarHoofdletters(std::string s);
std::string NaarKleineLetters(std::string s);
bool GelijkZonderHoofdletters(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);

}  // namespace kelvaro
