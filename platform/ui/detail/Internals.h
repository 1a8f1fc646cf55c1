// Data behind the small value classes of the window layer. Internal.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "platform/ui/MessageMap.h"
#include "platform/ui/Types.h"

namespace ui::detail {

struct DrawContextData {
    QPainter* painter = nullptr;
    QPoint clientOrigin;  // where client (0, 0) lies in the painter's coordinates
};

struct FontData {
    QFont font;
};

struct BitmapData {
    QImage image;
};

struct IconListData {
    int cx = 16;
    int cy = 16;
    std::vector<QImage> images;  // ARGB, mask colour made transparent
    std::vector<QPixmap> pixmaps;
};

// A plain window: paints its background through WM_ERASEBKGND.
class PlainWidget : public QWidget {
public:
    explicit PlainWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The installed family for a face name (Korean system faces become NanumGothic).
QString InstalledFamily(const QString& face);

// The widget a new child of parent goes into (nullptr for a top-level window).
QWidget* ParentWidgetFor(const CCreateStruct& cs);

}  // namespace ui::detail
