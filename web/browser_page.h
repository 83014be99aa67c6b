// The console's page, on the browser: the queue and canvas that web/page.js keeps.
#pragma once

#include <string>
#include <vector>

#include "browser_console.h"

namespace zukei {

class BrowserPage : public Page {
 public:
  // A scale given in the page's address (?scale=N) fixes the picture's size; otherwise the
  // picture fills the page.
  BrowserPage();

  bool takeEvent(PageEvent& event) override;
  void waitForEvent(int timeoutMs) override;
  void yieldBriefly() override;
  double now() override;
  double displayScale() override;
  void outputSize(int& width, int& height) override;
  double density() override;
  bool coarsePointer() override;
  void show(const Image& image) override;
  bool showPart(const Image& image, int x, int y, const PixelRect& area) override;
  bool showParts(int width, int height, const std::vector<Part>& parts) override;
  void toggleFullScreen() override;
  std::string saveImage(const Image& image, const std::vector<unsigned char>& png) override;
  bool chooseBoard() override;
  // The bytes of the file the page holds under the name an Open or Play event gave; false
  // when it holds none by that name, could not read it, or (tooLarge) would not take it in.
  bool takeFile(const std::string& name, std::string& bytes, bool& tooLarge);
  std::string storedKeyBarSide() override;
  void storeKeyBarSide(const std::string& side) override;
  void showTextRow(int row, const std::string& text) override;
  void tookInput(const std::string& words) override;
#ifndef __EMSCRIPTEN_PTHREADS__
  // The page's shape workers (shape_worker.js), which the threaded module has no need of.
  int shapeWorkers() override;
  bool shapeWorkersReady() override;
  void startShapeWorkers() override;
  void feedShapeWorkers(const ShapeBytes& message) override;
  bool drawInShapeWorkers(const ShapeBytes& live, double scale, const std::vector<PixelRect>& bands,
                          const std::vector<uint8_t*>& places) override;
#endif

  // Replaces the picture with the end-of-run page.
  void showEnded(int status);
  // Tells the page whether the board it gave opened.
  void showOpened(bool opened);
  // A line shown over the picture (a file refused, where playing stands), for the page's
  // text copy.
  void showNote(const std::string& line);

 private:
  double fixedScale_ = 0;
};

}  // namespace zukei
