// screenshot DISPLAY FILE.png [WINDOW-ID]: saves what the X display shows
// (the whole screen, or one window) as a PNG, once the picture has settled:
// two looks a tenth of a second apart show the same pixels (a window that
// has just appeared may not have drawn itself yet). The end-to-end tests
// keep one picture of each dialog they drive.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "uso: screenshot DISPLAY ARCHIVO.png [VENTANA]\n");
    return 2;
  }
  gdk_set_allowed_backends("x11");
  GdkDisplay* display = gdk_display_open(argv[1]);
  if (!display) {
    std::fprintf(stderr, "screenshot: no se puede abrir la pantalla %s\n", argv[1]);
    return 1;
  }
  GdkWindow* window = nullptr;
  if (argc == 4) {
    const Window xid = static_cast<Window>(std::strtoul(argv[3], nullptr, 0));
    window = gdk_x11_window_foreign_new_for_display(display, xid);
  } else {
    window = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  }
  if (!window) {
    std::fprintf(stderr, "screenshot: no existe la ventana %s\n", argv[3]);
    return 1;
  }
  const auto look = [&] {
    return gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  };
  GdkPixbuf* picture = look();
  for (int tries = 0; picture && tries < 30; ++tries) {
    g_usleep(100000);
    GdkPixbuf* again = look();
    const bool same = again && gdk_pixbuf_get_byte_length(again) == gdk_pixbuf_get_byte_length(picture) &&
                      std::memcmp(gdk_pixbuf_read_pixels(again), gdk_pixbuf_read_pixels(picture),
                                  gdk_pixbuf_get_byte_length(picture)) == 0;
    g_object_unref(picture);
    picture = again;
    if (same) break;
  }
  GError* error = nullptr;
  if (!picture || !gdk_pixbuf_save(picture, argv[2], "png", &error, nullptr)) {
    std::fprintf(stderr, "screenshot: no se ha podido guardar %s: %s\n", argv[2], error ? error->message : "sin imagen");
    return 1;
  }
  g_object_unref(picture);
  return 0;
}
