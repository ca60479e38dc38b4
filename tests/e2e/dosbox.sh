# Shared by the DOSBox tests; sourced, not run.

# dosbox_config FILE DRIVE COMMAND...: a configuration whose window shows
# mode 13h at 320x200, one screen pixel per picture pixel, with no sound and
# the machine as fast as the host allows, or as dosbox_core and
# dosbox_cycles say ("normal", "fixed 30000") where the caller sets them.
# DRIVE is mounted as C:, where the COMMANDs then run.
dosbox_config() {
    local file=$1 drive=$2
    shift 2
    {
        cat <<EOF_CONF
[sdl]
fullscreen=false
output=surface
windowresolution=original
autolock=false
[render]
scaler=none
aspect=false
frameskip=0
[cpu]
core=${dosbox_core:-auto}
cycles=${dosbox_cycles:-max}
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
[autoexec]
mount c "$drive"
c:
EOF_CONF
        printf '%s\n' "$@"
    } >"$file"
}

# dos_batch FILE LINE...: a DOS batch file, with DOS's line ends.
dos_batch() {
    local file=$1
    shift
    printf '%s\r\n' "$@" >"$file"
}

# dos_errorlevel_lines NAME: batch lines that write the errorlevel of the
# program just run (0, 1 or "2+") to C:\NAME.TXT.
dos_errorlevel_lines() {
    local name=$1
    printf '%s\n' \
        "if errorlevel 2 goto ${name}_2" \
        "if errorlevel 1 goto ${name}_1" \
        "echo 0>C:\\$name.TXT" \
        "goto ${name}_done" \
        ":${name}_1" \
        "echo 1>C:\\$name.TXT" \
        "goto ${name}_done" \
        ":${name}_2" \
        "echo 2+>C:\\$name.TXT" \
        ":${name}_done"
}

# wait_for_file PATH SECONDS: true once PATH exists and DOS has closed it.
wait_for_file() {
    local path=$1 tries=$(($2 * 10))
    while [ "$tries" -gt 0 ]; do
        [ -s "$path" ] && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# first_word PATH: the file's first word, without DOS's line end.
first_word() {
    tr -d '\r' <"$1" | awk 'NR == 1 { print $1 }'
}
