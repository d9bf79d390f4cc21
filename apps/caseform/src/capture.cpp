#include "caseform/capture.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file.h"

namespace caseform {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct RootRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace

struct zCaptureWindow::Impl {
  xcb_connection_t* conn = nullptr;
  const xcb_screen_t* screen = nullptr;
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t utf8String = XCB_ATOM_NONE;
  xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
  bool wmActivates = false;  // a window manager that takes _NET_ACTIVE_WINDOW requests runs
  bool pixelsReadable = false;

  Impl() {
    int screenNumber = 0;
    conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return;
    screen = it.data;
    netWmName = Atom("_NET_WM_NAME");
    utf8String = Atom("UTF8_STRING");
    netActiveWindow = Atom("_NET_ACTIVE_WINDOW");
    wmActivates = Supported(netActiveWindow);
    pixelsReadable = CheckPixelFormat();
  }
  ~Impl() { xcb_disconnect(conn); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool Ok() const { return screen != nullptr; }
  xcb_window_t Root() const { return screen->root; }

  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  // A property's bytes (8-bit formats) or 32-bit values as bytes; empty when the window has none.
  std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, property, type, 0, 1 << 16), nullptr));
    if (!reply || reply->type != type) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  }

  bool Supported(xcb_atom_t atom) {
    const std::string list = Property(Root(), Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    for (size_t at = 0; at + sizeof(xcb_atom_t) <= list.size(); at += sizeof(xcb_atom_t)) {
      xcb_atom_t each = 0;
      std::memcpy(&each, list.data() + at, sizeof each);
      if (each == atom) return true;
    }
    return false;
  }

  // Pixels come from the root as 32-bit little-endian words of a 24-bit true-colour screen, the
  // layout of QImage::Format_RGB32 in memory; other screens are not read.
  bool CheckPixelFormat() const {
    const xcb_setup_t* setup = xcb_get_setup(conn);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth != 24)
      return false;
    bool bpp32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
      if (it.data->depth == 24) bpp32 = it.data->bits_per_pixel == 32;
    if (!bpp32) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths))
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
           xcb_visualtype_next(&visuals))
        if (visuals.data->visual_id == screen->root_visual)
          return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00 &&
                 visuals.data->blue_mask == 0xff;
    return false;
  }

  std::string Title(xcb_window_t window) {
    std::string title = Property(window, netWmName, utf8String);
    if (!title.empty()) return title;
    return QString::fromLatin1(Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
        .toUtf8()
        .toStdString();
  }

  // Children bottom to top, and the parent.
  std::vector<xcb_window_t> Children(xcb_window_t window, xcb_window_t* parent = nullptr) {
    Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr));
    if (!reply) return {};
    if (parent) *parent = reply->parent;
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
  }

  bool Viewable(xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  // The child of the root that holds window: its frame when a window manager reparented it.
  xcb_window_t TopLevel(xcb_window_t window) {
    for (int depth = 0; depth < 64 && window != Root(); ++depth) {
      xcb_window_t parent = XCB_WINDOW_NONE;
      Children(window, &parent);
      if (parent == XCB_WINDOW_NONE || parent == Root()) return window;
      window = parent;
    }
    return window;
  }

  // The window's outer rectangle in root coordinates, border included.
  std::optional<RootRect> Rect(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr));
    if (!geometry) return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, window, Root(), 0, 0), nullptr));
    if (!at) return std::nullopt;
    const int border = geometry->border_width;
    return RootRect{at->dst_x - border, at->dst_y - border, geometry->width + 2 * border,
                    geometry->height + 2 * border};
  }

  // The root's pixels in a rectangle; what lies off the screen stays black.
  QImage Read(const RootRect& rect) {
    if (!pixelsReadable || rect.width <= 0 || rect.height <= 0) return {};
    QImage image(rect.width, rect.height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::black);
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, static_cast<int>(screen->width_in_pixels));
    const int bottom = std::min(rect.y + rect.height, static_cast<int>(screen->height_in_pixels));
    // Bands of rows keep each reply well under the server's request limits.
    const int band = std::max(1, (1 << 20) / std::max(1, (right - left) * 4));
    for (int y = top; y < bottom && left < right; y += band) {
      const int rows = std::min(band, bottom - y);
      Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
          conn,
          xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<int16_t>(left),
                        static_cast<int16_t>(y), static_cast<uint16_t>(right - left),
                        static_cast<uint16_t>(rows), ~0u),
          nullptr));
      if (!reply) return {};
      const size_t lineBytes = static_cast<size_t>(right - left) * 4;
      if (static_cast<size_t>(xcb_get_image_data_length(reply.get())) < lineBytes * rows) return {};
      const uint8_t* data = xcb_get_image_data(reply.get());
      for (int row = 0; row < rows; ++row) {
        uchar* line = image.scanLine(y + row - rect.y) + static_cast<size_t>(left - rect.x) * 4;
        std::memcpy(line, data + lineBytes * row, lineBytes);
      }
    }
    return image;
  }
};

zCaptureWindow::zCaptureWindow() : impl_(std::make_unique<Impl>()) {}
zCaptureWindow::~zCaptureWindow() = default;

bool zCaptureWindow::Connected() const { return impl_->Ok(); }

QImage zCaptureWindow::CaptureWindow(WindowId window, bool clientOnly, int left, int top, int width,
                                     int height) {
  if (!impl_->Ok()) return {};
  const xcb_window_t source = clientOnly ? window : impl_->TopLevel(window);
  const std::optional<RootRect> at = impl_->Rect(source);
  if (!at) return {};
  return impl_->Read(RootRect{at->x + left, at->y + top, width, height});
}

QImage zCaptureWindow::CaptureScreen() {
  if (!impl_->Ok()) return {};
  return impl_->Read(
      RootRect{0, 0, impl_->screen->width_in_pixels, impl_->screen->height_in_pixels});
}

QImage zCaptureWindow::CaptureActiveWindow() {
  const std::optional<WindowId> active = ActiveWindow();
  return active ? CaptureWhole(*active) : QImage();
}

QImage zCaptureWindow::CaptureWhole(WindowId window) {
  if (!impl_->Ok()) return {};
  const std::optional<RootRect> frame = impl_->Rect(impl_->TopLevel(window));
  if (!frame) return {};
  return impl_->Read(*frame);
}

std::optional<WindowId> zCaptureWindow::FindWindow(const std::string& target) {
  if (!impl_->Ok()) return std::nullopt;
  const QString wanted = QString::fromStdString(target);
  std::optional<WindowId> prefix;
  std::vector<xcb_window_t> tops = impl_->Children(impl_->Root());
  // Top of the stack first, as a user would see them.
  std::reverse(tops.begin(), tops.end());
  for (xcb_window_t top : tops) {
    if (!impl_->Viewable(top)) continue;
    // A frame of a window manager has no title of its own; its client, one or two levels down,
    // has.
    std::vector<xcb_window_t> candidates{top};
    for (size_t i = 0; i < candidates.size() && i < 16; ++i) {
      const std::string title = impl_->Title(candidates[i]);
      if (title.empty()) {
        if (candidates.size() < 16)
          for (xcb_window_t child : impl_->Children(candidates[i])) candidates.push_back(child);
        continue;
      }
      const QString text = QString::fromStdString(title);
      if (text.compare(wanted, Qt::CaseInsensitive) == 0) return candidates[i];
      if (!prefix && text.startsWith(wanted, Qt::CaseInsensitive)) prefix = candidates[i];
      break;
    }
  }
  return prefix;
}

bool zCaptureWindow::Activate(WindowId window) {
  if (!impl_->Ok()) return false;
  xcb_connection_t* conn = impl_->conn;
  if (impl_->wmActivates) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = impl_->netActiveWindow;
    event.data.data32[0] = 2;  // the request comes from a pager-like tool
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, impl_->Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(conn);
    return true;
  }
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_generic_error_t* raised =
      xcb_request_check(conn, xcb_configure_window_checked(conn, impl_->TopLevel(window),
                                                           XCB_CONFIG_WINDOW_STACK_MODE, &above));
  xcb_generic_error_t* focused = xcb_request_check(
      conn, xcb_set_input_focus_checked(conn, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
  const bool ok = !raised && !focused;
  std::free(raised);
  std::free(focused);
  return ok;
}

std::optional<WindowId> zCaptureWindow::ActiveWindow() {
  if (!impl_->Ok()) return std::nullopt;
  if (impl_->wmActivates) {
    const std::string value =
        impl_->Property(impl_->Root(), impl_->netActiveWindow, XCB_ATOM_WINDOW);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (value.size() >= sizeof window) std::memcpy(&window, value.data(), sizeof window);
    if (window != XCB_WINDOW_NONE) return window;
  }
  Reply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(impl_->conn, xcb_get_input_focus(impl_->conn), nullptr));
  // None and PointerRoot (0 and 1) name no window.
  if (!focus || focus->focus <= 1 || focus->focus == impl_->Root()) return std::nullopt;
  return focus->focus;
}

std::optional<QRect> zCaptureWindow::Geometry(WindowId window) {
  if (!impl_->Ok()) return std::nullopt;
  const std::optional<RootRect> at = impl_->Rect(window);
  if (!at) return std::nullopt;
  return QRect(at->x, at->y, at->width, at->height);
}

QSize zCaptureWindow::ScreenSize() const {
  if (!impl_->Ok()) return {};
  return {impl_->screen->width_in_pixels, impl_->screen->height_in_pixels};
}

bool SaveBmp(const QImage& picture, const std::string& path) {
  if (picture.isNull()) {
    errno = EINVAL;
    return false;
  }
  // A file the user may not change is refused even where its folder would let it be replaced.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  if (!writer.write(picture)) {
    errno = EIO;
    return false;
  }
  return plat::WriteFileAtomically(
      path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace caseform
