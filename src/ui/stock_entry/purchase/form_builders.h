#pragma once

// The cards of the purchase form. Each builder creates its controls as
// members of the screen, connects them to the screen's handlers and returns
// its card (or, for the name completer, attaches it); the handlers stay in the screen.
namespace tolvane {

class Card;
class PurchaseView;

inline constexpr int MAX_COMPLETER_ITEMS = 12;

Card *build_item_group(PurchaseView &view);
Card *build_purchase_group(PurchaseView &view);
Card *build_serial_group(PurchaseView &view);
Card *build_photo_group(PurchaseView &view);
void build_name_completer(PurchaseView &view);

}  // namespace tolvane
