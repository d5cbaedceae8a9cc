// PNG files of the published images, written through libpng.
#pragma once
#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace kelvaro::publish {

// PNG bytes of the image (as RGB, 8 bits a channel) with the (key, value) tEXt chunks; false
// when the image is empty or libpng fails.
bool NaarPng(const QImage& bron, const std::vector<std::pair<const char*, std::string>>& teksten, std::string& png);

// The tEXt chunks of every published image: the title, the demo notice, the sources.
std::vector<std::pair<const char*, std::string>> PngTeksten(const std::string& titel);

}  // namespace kelvaro::publish
