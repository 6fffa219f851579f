// Draws the application icon's SVG at a given pixel size with QPainter,
// for the PNG sizes the desktop wants (Qt's own SVG module is not among
// the build's dependencies).
//
// Only the subset the icon uses is understood: <svg> with a viewBox,
// <rect> (x, y, width, height, rx, ry) and <polygon> (points), with solid
// fill and stroke colours ("#rrggbb" or "none") and stroke-width, grouped
// by <g> without attributes. Anything else - another element, another
// attribute - is refused with a message, so an edit to the icon can never
// drop a shape from the PNGs unnoticed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vlgui::icon {

struct SvgRender {
  QImage image;   // size x size, transparent where nothing is drawn; null on failure
  QString error;  // what was refused, with its line
};

SvgRender RenderSvgSubset(const QByteArray& svg, int size);

}  // namespace vlgui::icon
