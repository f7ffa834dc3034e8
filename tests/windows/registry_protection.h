#pragma once
// The settings key made readable but not writable for everyone, as a policy
// or a locked-down machine leaves it, and given back again; the key's owner
// may always change its access list, so the tests can undo it.
#include <windows.h>

#include <aclapi.h>

inline constexpr wchar_t ProtectedSettingsKeyPath[] = L"Software\\Orinthal";

// Creates the key when absent; false when the access list could not be set.
inline bool ProtectSettingsKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ProtectedSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    wchar_t everyone[] = L"EVERYONE";
    EXPLICIT_ACCESSW entries[2] = {};
    entries[0].grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
    entries[0].grfAccessMode = DENY_ACCESS;
    entries[0].Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    entries[0].Trustee.ptstrName = everyone;
    entries[1].grfAccessPermissions = KEY_READ | WRITE_DAC | READ_CONTROL | DELETE;
    entries[1].grfAccessMode = GRANT_ACCESS;
    entries[1].Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    entries[1].Trustee.ptstrName = everyone;
    PACL acl = nullptr;
    bool done = false;
    if (SetEntriesInAclW(2, entries, nullptr, &acl) == ERROR_SUCCESS) {
        done = SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
        LocalFree(acl);
    }
    RegCloseKey(key);
    return done;
}

// Whether a write would be refused now: the registry enforces the list.
inline bool SettingsKeyRefusesWrites()
{
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, ProtectedSettingsKeyPath, 0, KEY_SET_VALUE, &key);
    if (result == ERROR_SUCCESS)
        RegCloseKey(key);
    return result == ERROR_ACCESS_DENIED;
}

// Everyone's access back (the list inherited from the parent again).
inline bool UnprotectSettingsKey()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProtectedSettingsKeyPath, 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return false;
    const bool done = SetSecurityInfo(key, SE_REGISTRY_KEY,
                                      DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}
