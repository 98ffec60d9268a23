#include "PdfTextPiece.h"

#include "PdfPageTree.h"
#include "PdfWriter.h"

PdfTextPiece& PdfTextPiece::Three(float value) {
  char number[24];
  const int n = PdfFormatThreeDecimals(value, number);
  return Add(std::string_view(number, static_cast<size_t>(n)));
}

PdfTextPiece& PdfTextPiece::Two(double value) {
  char number[48];
  const int n = PdfFormatTwoDecimals(value, number);
  return Add(std::string_view(number, static_cast<size_t>(n)));
}
