// Build-time tool: draws the application icon's SVG as a PNG of one size.
//   vl_icon_render ICON.svg SIZE OUT.png
#include <QFile>

#include <cstdio>

#include "frontend/shell/icon/svg_subset.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vl_icon_render ICON.svg SIZE OUT.png\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vl_icon_render: cannot read %s\n", argv[1]);
    return 1;
  }
  bool ok = false;
  const int size = QByteArray(argv[2]).toInt(&ok);
  if (!ok) {
    std::fprintf(stderr, "vl_icon_render: size '%s' is not a number\n", argv[2]);
    return 2;
  }
  const vlgui::icon::SvgRender render = vlgui::icon::RenderSvgSubset(in.readAll(), size);
  if (render.image.isNull()) {
    std::fprintf(stderr, "vl_icon_render: %s: %s\n", argv[1], qPrintable(render.error));
    return 1;
  }
  if (!render.image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "vl_icon_render: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
