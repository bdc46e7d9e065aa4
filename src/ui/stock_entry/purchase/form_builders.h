#pragma once

#include <Qt>

// The cards of the purchase form. Each builder creates its controls as
// members of the screen, connects them to the screen's handlers and returns
// its card (or, for the completer, attaches it); the handlers stay in the screen.
namespace tolvane {

class Card;
class PurchaseView;

// An item's id in the name completer.
inline constexpr int TEMPLATE_ITEM_ID_ROLE = Qt::UserRole;
// An item's name: what the name completer matches and writes back.
inline constexpr int COMPLETION_NAME_ROLE = Qt::UserRole + 1;
inline constexpr int MAX_COMPLETER_ITEMS = 12;

Card *build_item_group(PurchaseView &view);
Card *build_purchase_group(PurchaseView &view);
Card *build_serial_group(PurchaseView &view);
Card *build_photo_group(PurchaseView &view);
void build_name_completer(PurchaseView &view);

}  // namespace tolvane
