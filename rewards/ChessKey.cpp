/*
 * Enables one of two images and disables the other.
 */
#include "rewards/ChessKey.h"

void ChessKey::SetStatus(bool isUnlock) {
  if (keyUnlock) keyUnlock->SetEnabled(isUnlock);
  if (key) key->SetEnabled(!isUnlock);
}
