# shellcheck shell=bash
# The sandbox a student's code runs in when korva-grade builds and replays it (bubblewrap): the
# system's programs and libraries and the installed KORVA read-only, a private /tmp and home, no
# network, no other process, none of the grader's environment, and only the folders the caller
# names. The key, other students' folders and the grader's home are not there at all.
# Sourced by korva-grade.

# Whether bubblewrap is installed and may make its namespaces here; the reason when it may not.
korva_sandbox_usable() {
    command -v bwrap >/dev/null 2>&1 ||
        { echo "bubblewrap is not installed (on Debian: apt-get install bubblewrap)"; return 1; }
    local why
    why=$(bwrap --ro-bind / / --unshare-all --die-with-parent true 2>&1) ||
        { echo "bubblewrap cannot make a sandbox here: ${why:-no reason given}"; return 1; }
}

# korva_sandbox_run WRITABLE READABLE DISPLAY -- COMMAND...: runs COMMAND in the sandbox with
# the folders in the array named WRITABLE writable and those in READABLE read-only, each at its
# own path, and the X display DISPLAY (":N", or "" for none); COMMAND's working folder is the
# first writable folder. Environment: PATH, HOME, TMPDIR, LANG and the variables in the array
# KORVA_SANDBOX_ENV ("NAME=value"). Returns COMMAND's exit code.
korva_sandbox_run() {
    local -n writable_dirs=$1 readable_dirs=$2
    local display=$3
    shift 4
    local args=(--die-with-parent --new-session --unshare-all --cap-drop ALL --clearenv
        --proc /proc --dev /dev --tmpfs /tmp --tmpfs /run --dir /tmp/home)
    local top target
    # The system, read-only: folders as they are, and the links of a merged /usr as links.
    for top in /usr /etc /opt /bin /sbin /lib /lib32 /lib64 /libx32; do
        if [[ -L "$top" ]]; then
            target=$(readlink "$top")
            args+=(--symlink "$target" "$top")
        elif [[ -d "$top" ]]; then
            args+=(--ro-bind "$top" "$top")
        fi
    done
    # Readable by root alone on the machine; everything in the sandbox runs as root.
    for top in /etc/shadow /etc/gshadow /etc/sudoers; do
        [[ -f "$top" ]] && args+=(--ro-bind /dev/null "$top")
    done
    [[ -d /etc/ssh ]] && args+=(--tmpfs /etc/ssh)
    for top in "${readable_dirs[@]}"; do args+=(--ro-bind "$top" "$top"); done
    for top in "${writable_dirs[@]}"; do args+=(--bind "$top" "$top"); done
    if [[ -n "$display" ]]; then
        local socket="/tmp/.X11-unix/X${display#:}"
        args+=(--ro-bind "$socket" "$socket" --setenv DISPLAY "$display")
    fi
    args+=(--setenv PATH "$PATH" --setenv HOME /tmp/home --setenv TMPDIR /tmp --setenv LANG C.UTF-8
        --chdir "${writable_dirs[0]}")
    local variable
    for variable in "${KORVA_SANDBOX_ENV[@]}"; do args+=(--setenv "${variable%%=*}" "${variable#*=}"); done
    bwrap "${args[@]}" "$@"
}
