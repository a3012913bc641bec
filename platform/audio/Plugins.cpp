// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Plugins.h"

#include "platform/audio/DecoderRegistry.h"
#include "platform/audio/Engine.h"
#include "platform/audio/PluginStream.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <dlfcn.h>

// Loads add-on decoder libraries, records which file extensions each one handles, and lets them
// create streams for matching files. A load checks the library's entry point before recording it,
// and a later createStream finds the first record for the path's extension and calls that
// plug-in's creation procedure. The plug-in then calls back through the C functions below, which
// learn the path, type and plug-in from a thread-local record that createStream sets around the
// call. A mutex guards the plug-in list, while the error and the creation in progress are kept per
// thread.
struct BASSFILE_OBJECT {
    std::string path;
    bool closed = false;
};

namespace audio {

namespace {

// Distinct from BASS_OK, which a plug-in may itself set, so "nothing set" and "set to OK" can be
// told apart.
constexpr int kNoError = -1000;
thread_local int t_pluginError = kNoError;
thread_local PluginCreation* t_creation = nullptr;

using EntryProc = const void*(DWORD face);

// "*.cdg;*.Abc" -> "cdg", "abc".
std::vector<std::string> extensionsOf(const char* filter)
{
    std::vector<std::string> exts;
    std::string item;
    const std::string text = filter ? filter : "";
    // Runs one step past the end so that the last item, which has no semicolon after it, is stored
    // too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ';') {
            item += win::AsciiLower(text[i]);
            continue;
        }
        // An item such as "*.*" has nothing but stripped characters: the search gives npos, the
        // whole item is erased and it claims no extension.
        item.erase(0, item.find_first_not_of(" *."));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty() && item.find_first_of("*?/\\") == std::string::npos)
            exts.push_back(item);
        item.clear();
    }
    return exts;
}

} // namespace

// Scopes nest: each starts with no error set and puts the outer one's back when it ends.
PluginErrorScope::PluginErrorScope() : m_saved(t_pluginError) { t_pluginError = kNoError; }

PluginErrorScope::~PluginErrorScope() { t_pluginError = m_saved; }

int PluginErrorScope::code(int fallback) const { return t_pluginError == kNoError ? fallback : t_pluginError; }

PluginCreation*& currentPluginCreation() { return t_creation; }

void setPluginError(int code) { t_pluginError = code; }

Plugins& Plugins::instance()
{
    static Plugins plugins;
    return plugins;
}

int Plugins::load(const std::string& file, HPLUGIN& handle)
{
    handle = 0;
    // Opening a library again yields the same pointer, even through another path, so the
    // comparison below finds duplicates that file names would miss.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return BASS_ERROR_FILEOPEN;
    std::lock_guard lock(m_mutex);
    for (const Plugin& p : m_plugins)
        if (p.library == library) {
            dlclose(library); // the extra reference this call took
            return BASS_ERROR_ALREADY;
        }
    auto* entry = reinterpret_cast<EntryProc*>(dlsym(library, "BASSplugin"));
    const auto* info = entry ? static_cast<const BASS_PLUGININFO*>(entry(BASSPLUGIN_INFO)) : nullptr;
    auto* create =
        entry ? reinterpret_cast<BASSPLUGIN_CREATEPROC*>(const_cast<void*>(entry(BASSPLUGIN_CREATE))) : nullptr;
    int error = BASS_OK;
    if (!info || !create || !info->formats || info->formatc == 0)
        error = BASS_ERROR_FILEFORM;
    else if ((info->version >> 16) != BASSVERSION)
        error = BASS_ERROR_VERSION;
    if (error != BASS_OK) {
        dlclose(library);
        return error;
    }
    // Numbered from 1, since 0 means failure; a rejected library uses up no number.
    Plugin plugin{++m_last, library, create, {}};
    for (DWORD i = 0; i < info->formatc; ++i)
        for (const std::string& ext : extensionsOf(info->formats[i].exts))
            plugin.formats.push_back({ext, info->formats[i].ctype});
    handle = plugin.handle;
    m_plugins.push_back(std::move(plugin));
    return BASS_OK;
}

bool Plugins::claims(const std::string& path) const
{
    const std::string ext = DecoderRegistry::extensionOf(path);
    std::lock_guard lock(m_mutex);
    for (const Plugin& p : m_plugins)
        for (const Format& f : p.formats)
            if (f.extension == ext)
                return true;
    return false;
}

DWORD Plugins::createStream(const std::string& path, DWORD flags, int& error)
{
    const std::string ext = DecoderRegistry::extensionOf(path);
    PluginCreation creation;
    BASSPLUGIN_CREATEPROC* create = nullptr;
    {
        // Held for the lookup only. What is needed is copied out, so a load on another thread may
        // move the list while the plug-in runs.
        std::lock_guard lock(m_mutex);
        for (const Plugin& p : m_plugins)
            for (const Format& f : p.formats)
                if (!create && f.extension == ext) {
                    create = p.create;
                    creation.ctype = f.ctype;
                    creation.plugin = p.handle;
                }
    }
    if (!create) {
        error = BASS_ERROR_FILEFORM;
        return 0;
    }
    creation.path = path;
    // Lives on this stack frame, so the plug-in may use the handle and the path pointer taken from
    // it only until its procedure returns.
    BASSFILE_OBJECT file{path};
    PluginErrorScope scope;
    // Kept so that a creation started inside another plug-in's procedure hands the outer record
    // back afterwards.
    PluginCreation* outer = t_creation;
    t_creation = &creation;
    const HSTREAM h = create(&file, flags);
    t_creation = outer;
    if (h) {
        error = BASS_OK;
        return h;
    }
    // A stream made before the plug-in gave up is its to forget, not to free again.
    for (DWORD made : creation.made)
        if (auto c = std::dynamic_pointer_cast<PluginStream>(Engine::instance().channel(made)))
            c->dropWithoutFree();
    error = scope.code(BASS_ERROR_FILEFORM);
    // A plug-in can return 0 after setting BASS_OK; the caller must still get an error with a zero
    // handle.
    if (error == BASS_OK)
        error = BASS_ERROR_FILEFORM;
    return 0;
}

} // namespace audio

extern "C" {

HPLUGIN BASS_PluginLoad(const char* file, DWORD)
{
    HPLUGIN h = 0;
    audio::Engine::setError(file ? audio::Plugins::instance().load(file, h) : BASS_ERROR_ILLPARAM);
    return h;
}

void BASS_PluginSetError(int code)
{
    audio::setPluginError(code);
    audio::Engine::setError(code);
}

HSTREAM BASS_PluginStreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* inst,
                                const ADDON_FUNCTIONS* funcs)
{
    // Null when called outside a creation procedure: the stream then gets an empty path, the plain
    // stream type and plug-in 0.
    const audio::PluginCreation* creation = audio::currentPluginCreation();
    int err = BASS_OK;
    const HSTREAM h =
        audio::createProcStream(freq, chans, flags, proc, inst, funcs, creation ? creation->path : "",
                                creation ? creation->ctype : BASS_CTYPE_STREAM, creation ? creation->plugin : 0, err);
    // Noted so that createStream can drop the stream if the plug-in fails afterwards.
    if (h && audio::currentPluginCreation())
        audio::currentPluginCreation()->made.push_back(h);
    audio::Engine::setError(err);
    return h;
}

const char* BASS_PluginFileName(BASSFILE file) { return file ? file->path.c_str() : nullptr; }

void BASS_PluginFileClose(BASSFILE file)
{
    if (file)
        file->closed = true;
}

HSTREAM BASS_StreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* user)
{
    int err = BASS_OK;
    // Not entered in the creation record, even when a plug-in calls this from its procedure, so a
    // failed creation leaves the stream alone.
    const HSTREAM h = audio::createProcStream(freq, chans, flags, proc, user, nullptr, "", BASS_CTYPE_STREAM, 0, err);
    audio::Engine::setError(err);
    return h;
}

} // extern "C"
