# Sourced by the benchmark scripts: timing a command of ours and the ffmpeg
# command line doing the same work, in alternation, and checking what both
# wrote. Promises: every figure is a whole process's wall time, CPU time
# (user + system, all threads) and peak memory (max RSS) as /usr/bin/time
# measures it; a run that fails, or whose output a check rejects, stops the
# script with a message and a non-zero status, so a broken run can never be
# reported as a fast one.

# Stops unless every named program is installed.
need_tools() {  # program...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
  done
}

# Stops unless $2 is a positive whole number; $1 names it.
need_count() {  # name value
  [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "$1 must be a positive number, not '$2'" >&2; exit 2; }
}

# Runs the command held in the array named $1 under /usr/bin/time and
# appends "wall cpu max-rss-kB" to the file $2. Its output goes to $2.out,
# its errors to $2.err.
run_timed() {  # command-array times-file
  local -n _rt_command=$1
  local _rt_sample=$2.sample
  if ! /usr/bin/time -f '%e %U %S %M' -o "$_rt_sample" \
      "${_rt_command[@]}" >"$2.out" 2>"$2.err"; then
    echo "${_rt_command[*]} failed:" >&2
    cat "$2.err" "$_rt_sample" >&2
    exit 1
  fi
  awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$_rt_sample" >>"$2"
}

# Runs the commands in the arrays named $2 (ours) and $3 (the peer) $1
# times each, alternately and ours first, so that load from elsewhere on the
# machine falls on both alike. After each run the function named $5 (if
# given) is called with "ours" or "peer" to check the output; it must stop
# the script when the output is wrong. Times go to $4/ours.times and
# $4/peer.times.
run_paired() {  # runs ours-array peer-array work-dir [check-function]
  # Names no caller's command array is likely to have: run_timed looks the
  # arrays up by name, and a local of the same name would hide them.
  local _pr_runs=$1 _pr_ours=$2 _pr_peer=$3 _pr_work=$4 _pr_check=${5:-} _pr_i
  : >"$_pr_work/ours.times"
  : >"$_pr_work/peer.times"
  for ((_pr_i = 1; _pr_i <= _pr_runs; _pr_i++)); do
    echo "  run $_pr_i of $_pr_runs ..." >&2
    run_timed "$_pr_ours" "$_pr_work/ours.times"
    [[ -z "$_pr_check" ]] || "$_pr_check" ours
    run_timed "$_pr_peer" "$_pr_work/peer.times"
    [[ -z "$_pr_check" ]] || "$_pr_check" peer
  done
}

# The median of column $2 of the file $1.
median_of() {  # file column
  awk -v c="$2" '{ print $c }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The largest value in column $2 of the file $1.
max_of() {  # file column
  awk -v c="$2" 'NR == 1 || $c > m { m = $c } END { print m + 0 }' "$1"
}

# Prints the runs of run_paired in $2 under the title $1: each run, the
# medians of wall and CPU time, the largest peak memory, and the ratios
# ours/peer. $3 and $4 name the two sides (default "ours" and "ffmpeg").
report_paired() {  # title work-dir [our-name] [peer-name]
  local title=$1 work=$2 our_name=${3:-ours} peer_name=${4:-ffmpeg}
  local runs
  runs=$(wc -l <"$work/ours.times")
  runs_of() { awk '{ printf "%s%s/%s", (NR > 1 ? "  " : ""), $1, $2 }' "$1"; }
  printf '%s, median of %d runs\n' "$title" "$runs"
  printf '  runs (wall/CPU s), %-14s %s\n' "$our_name:" "$(runs_of "$work/ours.times")"
  printf '  runs (wall/CPU s), %-14s %s\n' "$peer_name:" "$(runs_of "$work/peer.times")"
  awk -v ow="$(median_of "$work/ours.times" 1)" -v oc="$(median_of "$work/ours.times" 2)" \
      -v om="$(max_of "$work/ours.times" 3)" \
      -v pw="$(median_of "$work/peer.times" 1)" -v pc="$(median_of "$work/peer.times" 2)" \
      -v pm="$(max_of "$work/peer.times" 3)" -v on="$our_name" -v pn="$peer_name" 'BEGIN {
    printf "  %-15s %8.3f s wall, %8.3f s CPU, %7.1f MB peak memory\n", on ":", ow, oc, om / 1024
    printf "  %-15s %8.3f s wall, %8.3f s CPU, %7.1f MB peak memory\n", pn ":", pw, pc, pm / 1024
    printf "  ratio ours/%s: %.3f wall, %.3f CPU, %.3f peak memory\n", pn, ow / pw, oc / pc, om / pm
  }'
}

# The average PSNR (all planes) between two videos as ffmpeg's psnr filter
# measures it; "inf" when they are identical. Extra input options for both
# (a raw format, say) follow the two files.
psnr_between() {  # first second [input-option...]
  local first=$1 second=$2
  shift 2
  ffmpeg -nostdin -hide_banner "$@" -i "$first" "$@" -i "$second" \
    -lavfi "[0:v][1:v]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR.*average:\([0-9.inf]*\).*/\1/p'
}

# Stops unless the AVI $1 decodes to an MPEG-4 ("XVID") video of the given
# size and frame count and holds the given bytes of 16-bit stereo PCM.
# $2 names the program that wrote it.
verify_avi() {  # file writer width height frames sound-bytes
  local video sound
  video=$(ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=codec_name,codec_tag_string,width,height,nb_read_frames -of csv=p=0 "$1")
  if [[ "$video" != "mpeg4,XVID,$3,$4,$5" ]]; then
    echo "$2 wrote a bad video stream: '$video' (want mpeg4,XVID,$3,$4,$5)" >&2
    exit 1
  fi
  sound=$(ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 "$1" |
    awk '{ n += $1 } END { print n + 0 }')
  if ((sound != $6)); then
    echo "$2 wrote $sound bytes of sound, want $6" >&2
    exit 1
  fi
}

# Stops unless the movie $1 written by $2 holds a $6 video stream of $3x$4
# with $5 frames and a $7 sound stream at least as long, within one frame,
# as the pictures.
verify_movie() {  # file writer width height frames video-codec audio-codec
  local video sound length
  video=$(ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$1")
  if [[ "$video" != "$6,$3,$4,$5" ]]; then
    echo "$2 wrote a bad video stream: '$video' (want $6,$3,$4,$5)" >&2
    exit 1
  fi
  sound=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,duration \
    -of csv=p=0 "$1")
  length=${sound#*,}
  if [[ "${sound%%,*}" != "$7" ]] || ! awk -v l="$length" -v f="$5" 'BEGIN { exit !(l + 0.034 >= f / 30) }'; then
    echo "$2 wrote a bad sound stream: '$sound' (want $7 of $5 frames' length)" >&2
    exit 1
  fi
}
