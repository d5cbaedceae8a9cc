// Paints a scene (src/graphs/scene.h) with QPainter: on a widget, into a QImage, into an
// SVG or a PDF file. The screens and the file export use this one code path, so a file
// shows exactly what the screen shows. Font sizes of the scene are pixel sizes.
#pragma once
#include <memory>
#include <string>

#include <QFont>
#include <QImage>

#include "graphs/scene.h"
#include "graphs/tekst_maat.h"

class QPainter;

namespace kelvaro {

// Paints the background and every layer in order, in the painter's current coordinate
// system (scene pixels). The painter's state is restored afterwards.
void TekenScene(QPainter& p, const TScene& scene);

// The font of a scene text.
QFont SceneFont(float grootte, bool vet, bool cursief);

// Text widths by the font metrics of SceneFont (needs a QGuiApplication).
class TQtTekstMaat : public ITekstMaat {
 public:
  TQtTekstMaat();
  ~TQtTekstMaat() override;
  float Breedte(const std::string& tekst, float grootte, bool vet) const override;
  float Hoogte(float grootte) const override;

 private:
  struct TCache;
  std::unique_ptr<TCache> fCache;  // font metrics by size and weight
};

// The scene as an image of its own size (at least 1 × 1).
QImage SceneNaarImage(const TScene& scene);

enum class TBestandSoort { Onbekend, Png, Svg, Pdf };
// By the file name's extension (any case): .png, .svg, .pdf.
TBestandSoort BestandSoortVan(const std::string& pad);

// Writes the scene as PNG, SVG or PDF, by the file name. False with a reason in `fout`
// when the kind is unknown or the file cannot be written.
bool SchrijfScene(const TScene& scene, const std::string& pad, std::string* fout = nullptr);

// Makes sure a QGuiApplication exists for painting text without a window (command-line
// tools): creates one on the "offscreen" platform unless QT_QPA_PLATFORM says otherwise.
void ZorgVoorQtGui();

}  // namespace kelvaro
