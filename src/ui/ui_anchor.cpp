// Keeps the ui library non-empty while the kit grows.
namespace tolvane::ui {
int ui_library_anchor()
{
    return 0;
}
}  // namespace tolvane::ui
