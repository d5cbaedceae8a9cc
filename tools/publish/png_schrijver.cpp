#include "publish/png_schrijver.h"

#include <png.h>

namespace kelvaro::publish {

namespace {

// PNG through libpng with one fixed filter (Paeth) and zlib level kPngNiveau: trying every filter on
// every row (Qt's writer, libpng's default) costs more than the drawing itself on these images.
// zlib level: 2 is several times faster than 6 on these images and only a little larger.
constexpr int kPngNiveau = 2;

void PngSchrijf(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

}  // namespace

bool NaarPng(const QImage& bron, const std::vector<std::pair<const char*, std::string>>& teksten, std::string& png) {
  const QImage beeld = bron.format() == QImage::Format_RGB888 ? bron : bron.convertToFormat(QImage::Format_RGB888);
  const int w = beeld.width(), h = beeld.height();
  if (w <= 0 || h <= 0) return false;
  png_structp ps = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!ps) return false;
  png_infop info = png_create_info_struct(ps);
  if (!info) {
    png_destroy_write_struct(&ps, nullptr);
    return false;
  }
  std::string uit;
  // tEXt is Latin-1; keep it ASCII. The strings must outlive png_set_text until the write ends.
  std::vector<std::string> waarden;
  waarden.reserve(teksten.size());
  for (const auto& [k, v] : teksten) {
    std::string t;
    for (char c : v) t += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    waarden.push_back(std::move(t));
  }
  std::vector<png_text> tekst(teksten.size());
  for (size_t i = 0; i < teksten.size(); ++i) {
    tekst[i].compression = PNG_TEXT_COMPRESSION_NONE;
    tekst[i].key = const_cast<char*>(teksten[i].first);
    tekst[i].text = waarden[i].data();
    tekst[i].text_length = waarden[i].size();
  }
  if (setjmp(png_jmpbuf(ps))) {
    png_destroy_write_struct(&ps, &info);
    return false;
  }
  png_set_write_fn(ps, &uit, PngSchrijf, nullptr);
  png_set_IHDR(ps, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(ps, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_compression_level(ps, kPngNiveau);
  if (!tekst.empty()) png_set_text(ps, info, tekst.data(), static_cast<int>(tekst.size()));
  png_write_info(ps, info);
  for (int y = 0; y < h; ++y) png_write_row(ps, const_cast<png_bytep>(beeld.constScanLine(y)));
  png_write_end(ps, info);
  png_destroy_write_struct(&ps, &info);
  png = std::move(uit);
  return true;
}

std::vector<std::pair<const char*, std::string>> PngTeksten(const std::string& titel) {
  return {{"Title", titel},
          {"Description", "Kelvaro demo data, illustrative - not for navigation. Plain latitude/longitude grid."},
          {"Disclaimer", "Demo data - illustrative, not for navigation"},
          {"Source", "Coastline: GSHHG (Wessel and Smith), LGPL, extracted with GMT"},
          {"Software", "kelvaro-publish"}};
}

}  // namespace kelvaro::publish
