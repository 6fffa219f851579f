#include "frontend/shell/icon/svg_subset.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <optional>

namespace vlgui::icon {
namespace {

// Refusals carry the line of the element they are about.
class Refusal {
 public:
  explicit Refusal(QString why) : why_(std::move(why)) {}
  const QString& why() const { return why_; }

 private:
  QString why_;
};

double Number(const QXmlStreamAttributes& attributes, const QString& name, double fallback) {
  if (!attributes.hasAttribute(name)) return fallback;
  bool ok = false;
  // QString::toDouble reads the C locale's numbers whatever the process's.
  const double value = attributes.value(name).toString().trimmed().toDouble(&ok);
  if (!ok) throw Refusal(QStringLiteral("attribute %1 is not a number").arg(name));
  return value;
}

// nullopt for "none"; fallback when the attribute is absent.
std::optional<QColor> Paint(const QXmlStreamAttributes& attributes, const QString& name,
                            std::optional<QColor> fallback) {
  if (!attributes.hasAttribute(name)) return fallback;
  const QString text = attributes.value(name).toString().trimmed();
  if (text == QLatin1String("none")) return std::nullopt;
  static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  if (!hex.match(text).hasMatch())
    throw Refusal(QStringLiteral("%1 \"%2\" is not #rrggbb or none").arg(name, text));
  return QColor(text);
}

void CheckAttributes(const QXmlStreamAttributes& attributes, const QSet<QString>& allowed) {
  for (const QXmlStreamAttribute& a : attributes)
    if (!allowed.contains(a.qualifiedName().toString()))
      throw Refusal(QStringLiteral("attribute %1 is not understood").arg(a.qualifiedName()));
}

const QSet<QString> kPaintAttributes = {QStringLiteral("fill"), QStringLiteral("stroke"),
                                        QStringLiteral("stroke-width")};

void SetPaint(QPainter& painter, const QXmlStreamAttributes& attributes) {
  const std::optional<QColor> fill = Paint(attributes, QStringLiteral("fill"), QColor(Qt::black));
  const std::optional<QColor> stroke = Paint(attributes, QStringLiteral("stroke"), std::nullopt);
  painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
  if (stroke) {
    QPen pen(*stroke, Number(attributes, QStringLiteral("stroke-width"), 1.0));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
}

void DrawRect(QPainter& painter, const QXmlStreamAttributes& attributes) {
  QSet<QString> allowed = kPaintAttributes;
  allowed += {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
              QStringLiteral("height"), QStringLiteral("rx"), QStringLiteral("ry")};
  CheckAttributes(attributes, allowed);
  const QRectF rect(Number(attributes, QStringLiteral("x"), 0), Number(attributes, QStringLiteral("y"), 0),
                    Number(attributes, QStringLiteral("width"), 0),
                    Number(attributes, QStringLiteral("height"), 0));
  const double rx = Number(attributes, QStringLiteral("rx"), 0);
  const double ry = Number(attributes, QStringLiteral("ry"), rx);
  SetPaint(painter, attributes);
  if (rx > 0 || ry > 0)
    painter.drawRoundedRect(rect, rx, ry);
  else
    painter.drawRect(rect);
}

void DrawPolygon(QPainter& painter, const QXmlStreamAttributes& attributes) {
  QSet<QString> allowed = kPaintAttributes;
  allowed += QStringLiteral("points");
  CheckAttributes(attributes, allowed);
  const QStringList numbers = attributes.value(QStringLiteral("points"))
                                  .toString()
                                  .split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                         Qt::SkipEmptyParts);
  if (numbers.size() < 6 || numbers.size() % 2 != 0)
    throw Refusal(QStringLiteral("points must be at least three x,y pairs"));
  QPolygonF polygon;
  for (qsizetype i = 0; i < numbers.size(); i += 2) {
    bool okX = false, okY = false;
    polygon << QPointF(numbers[i].toDouble(&okX), numbers[i + 1].toDouble(&okY));
    if (!okX || !okY) throw Refusal(QStringLiteral("points holds something other than numbers"));
  }
  SetPaint(painter, attributes);
  painter.drawPolygon(polygon);
}

QRectF ViewBox(const QXmlStreamAttributes& attributes) {
  CheckAttributes(attributes, {QStringLiteral("xmlns"), QStringLiteral("width"),
                               QStringLiteral("height"), QStringLiteral("viewBox"),
                               QStringLiteral("version")});
  const QStringList parts = attributes.value(QStringLiteral("viewBox"))
                                .toString()
                                .split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                       Qt::SkipEmptyParts);
  if (parts.size() != 4) throw Refusal(QStringLiteral("<svg> needs a viewBox of four numbers"));
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].toDouble(&ok);
    if (!ok) throw Refusal(QStringLiteral("viewBox holds something other than numbers"));
  }
  if (v[2] <= 0 || v[3] <= 0) throw Refusal(QStringLiteral("viewBox has no area"));
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace

SvgRender RenderSvgSubset(const QByteArray& svg, int size) {
  if (size <= 0 || size > 4096) return {{}, QStringLiteral("size %1 is out of range").arg(size)};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QXmlStreamReader reader(svg);
  bool seenSvg = false;
  try {
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      const QString name = reader.name().toString();
      const QXmlStreamAttributes attributes = reader.attributes();
      if (!seenSvg) {
        if (name != QLatin1String("svg")) throw Refusal(QStringLiteral("the root is not <svg>"));
        seenSvg = true;
        const QRectF box = ViewBox(attributes);
        painter.scale(size / box.width(), size / box.height());
        painter.translate(-box.topLeft());
      } else if (name == QLatin1String("rect")) {
        DrawRect(painter, attributes);
      } else if (name == QLatin1String("polygon")) {
        DrawPolygon(painter, attributes);
      } else if (name == QLatin1String("g")) {
        CheckAttributes(attributes, {});
      } else {
        throw Refusal(QStringLiteral("<%1> is not understood").arg(name));
      }
    }
    if (reader.hasError()) throw Refusal(reader.errorString());
    if (!seenSvg) throw Refusal(QStringLiteral("no <svg> element"));
  } catch (const Refusal& refusal) {
    painter.end();
    return {{}, QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(refusal.why())};
  }
  painter.end();
  return {image, {}};
}

}  // namespace vlgui::icon
