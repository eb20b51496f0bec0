// The window presenter: dialogs and message boxes as GTK 3 windows. Loaded
// by the platform at run time when DISPLAY names a display; nothing of the
// system links it.
#include <gtk/gtk.h>

#include <memory>

#include "gtk_dialog.h"
#include "os/internal/presenter.h"

namespace kdui_gtk {
namespace {

GtkMessageType MessageTypeOf(os_ui::eMessageIcon icon) {
  switch (icon) {
    case os_ui::eMessageIcon::Error: return GTK_MESSAGE_ERROR;
    case os_ui::eMessageIcon::Question: return GTK_MESSAGE_QUESTION;
    case os_ui::eMessageIcon::Warning: return GTK_MESSAGE_WARNING;
    case os_ui::eMessageIcon::Information: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// A message box has a frame of its own where no window manager draws one.
const char* MessageStyleClass() {
  static const char* const name = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "messagedialog.kd-message { border: 1px solid #7f7f7f; }", -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    return "kd-message";
  }();
  return name;
}

GtkWindow* TopWindow() { return OpenWindows().empty() ? nullptr : OpenWindows().back(); }

class CGtkPresenter final : public os_ui::IPresenter {
 public:
  void RunDialog(os_ui::IDialogSession& session) override {
    CGtkDialog dialog(session, TopWindow());
    dialog.Run();
  }

  // The box over the dialog on top; each button answers with its id, the
  // first letter of its label is its accelerator, and Esc gives the box's
  // cancel answer when it has one.
  int MessageBox(const os_ui::MessageBoxView& box) override {
    GtkWidget* dialog = gtk_message_dialog_new(TopWindow(), GTK_DIALOG_MODAL, MessageTypeOf(box.icon),
                                               GTK_BUTTONS_NONE, "%s", box.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), box.caption.c_str());
    gtk_style_context_add_class(gtk_widget_get_style_context(dialog), MessageStyleClass());
    for (const os_ui::MessageBoxButton& button : box.buttons)
      gtk_dialog_add_button(GTK_DIALOG(dialog), ("_" + button.label).c_str(), button.id);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), box.buttons.at(box.defaultIndex).id);
    int answer = GTK_RESPONSE_NONE;
    while (answer < 0) {
      answer = gtk_dialog_run(GTK_DIALOG(dialog));
      if (answer < 0 && box.cancelId != 0) answer = box.cancelId;
    }
    gtk_widget_destroy(dialog);
    gdk_display_flush(gdk_display_get_default());
    return answer;
  }

  void SetWaitCursor(bool on) override {
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = on ? gdk_cursor_new_from_name(display, "wait") : nullptr;
    for (GtkWindow* window : OpenWindows())
      if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_set_cursor(surface, cursor);
    if (cursor) g_object_unref(cursor);
    gdk_display_flush(display);
  }
};

}  // namespace
}  // namespace kdui_gtk

extern "C" __attribute__((visibility("default"))) os_ui::IPresenter* KdCreatePresenter(int interfaceVersion) {
  if (interfaceVersion != os_ui::kPresenterInterfaceVersion) return nullptr;
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  // Lives as long as the process: the toolkit stays loaded with it.
  static kdui_gtk::CGtkPresenter presenter;
  return &presenter;
}
