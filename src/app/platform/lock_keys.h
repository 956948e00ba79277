// The state of Caps Lock, Num Lock and Scroll Lock, where the platform tells it.
#pragma once

enum TLockKey { lkCaps, lkNum, lkScroll };

// The key's state; *known is false when the platform does not tell (then false is returned).
bool LockKeyOn(TLockKey key, bool* known = nullptr);
// Switches a lock key on or off; false when the platform does not allow it.
bool SetLockKey(TLockKey key, bool on);
