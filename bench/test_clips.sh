# Sourced by the benchmark scripts: the clips they play and render, made by
# the ffmpeg command line as a camera would give them: MPEG-4 Part 2
# ("XVID") in AVI with 16-bit stereo PCM. Promises: the picture is converted
# to YUV 4:2:0 with a stated matrix and range (BT.709, studio range) and the
# encode is tagged so, so that a PSNR against the clip measures pixels, not
# colour conventions. MPEG-4 Part 2 in AVI carries no colour description,
# though: a reader sees the colour as unspecified and picks its own default.

# The encoder options that tag a stream as BT.709 in the studio range.
test_clip_colour_tags=(-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)

# Makes the clip $7: the lavfi video source $1 at size $2 and $3 fps, a sine
# tone of $5 Hz at $6 Hz, $4 seconds long.
make_test_clip() {  # source size fps seconds tone-hz sample-rate output
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "$1=s=$2:r=$3" -f lavfi -i "sine=frequency=$5:sample_rate=$6" -t "$4" \
    -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" "${test_clip_colour_tags[@]}" \
    -c:v mpeg4 -vtag XVID -q:v 3 -c:a pcm_s16le -ar "$6" -ac 2 "$7"
}

# Makes the camera-like clip $7: as make_test_clip, but H.264 (B-frames, a
# key frame every 2 s) with AAC sound in MP4, as cameras and phones write.
make_camera_clip() {  # source size fps seconds tone-hz sample-rate output
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "$1=s=$2:r=$3" -f lavfi -i "sine=frequency=$5:sample_rate=$6" -t "$4" \
    -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" "${test_clip_colour_tags[@]}" \
    -c:v libx264 -preset veryfast -crf 18 -bf 2 -g $(($3 * 2)) -c:a aac -b:a 192k -ar "$6" -ac 2 \
    "$7"
}
