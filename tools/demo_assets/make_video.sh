#!/bin/sh
# Cuts the kiosk's promotional video from the generated pictures: a title card, a pan across the
# master plan and slow push-ins on gallery renders, joined by crossfades, over a soft chord pad
# synthesised by ffmpeg itself. 1280x720, 25 fps, H.264 + AAC, just under 20 s.
#
# usage: make_video.sh <ffmpeg> <asset-root> <title-card.png>
set -eu

if [ $# -ne 3 ]; then
    echo "usage: $0 <ffmpeg> <asset-root> <title-card.png>" >&2
    exit 2
fi
ffmpeg=$1
assets=$2/assets
title=$3
out=$assets/video/marlowen.mp4
mkdir -p "$assets/video"

# Shots in order, each a still with its own camera move. Durations are in frames at 25 fps; each
# crossfade takes 20 frames (0.8 s) out of the two shots it joins.
fade=0.8
size=1280x720

# Zoom from z0 to z1 over n frames while the view slides from (cx0, cy0) to (cx1, cy1), given as
# fractions of the free margin. The stills are enlarged to 1.5 times the output first, so the
# moving crop steps by two thirds of an output pixel and the motion stays smooth.
move() {
    n=$1 z0=$2 z1=$3 cx0=$4 cy0=$5 cx1=$6 cy1=$7
    printf "scale=1920:1080,setsar=1,zoompan=z='%s+(%s-%s)*on/%s':x='(iw-iw/zoom)*(%s+(%s-%s)*on/%s)':y='(ih-ih/zoom)*(%s+(%s-%s)*on/%s)':d=%s:s=%s:fps=25,format=yuv420p" \
        "$z0" "$z1" "$z0" "$n" "$cx0" "$cx1" "$cx0" "$n" "$cy0" "$cy1" "$cy0" "$n" "$n" "$size"
}

# Chords change every 5 s (A, F#m, D, E), each swelling in and out under its neighbours; a soft
# arpeggio picks the chord's notes an octave up. The right channel is detuned a hair for width.
# Nothing in it needs more than 22 kHz sampling; it is resampled to 44.1 kHz for the AAC track.
pad() {
    d=$1
    cat <<PAD
st(0,floor(t/5));
st(1,mod(floor(t/0.625),3));
st(2,mod(t,0.625));
st(3,if(eq(ld(0),0),if(eq(ld(1),0),440,if(eq(ld(1),1),554.37,659.25)),if(eq(ld(0),1),if(eq(ld(1),0),369.99,if(eq(ld(1),1),440,554.37)),if(eq(ld(0),2),if(eq(ld(1),0),293.66,if(eq(ld(1),1),369.99,440)),if(eq(ld(1),0),329.63,if(eq(ld(1),1),415.3,493.88))))));
0.055*(if(between(t,-1.5,6.5),pow(sin(PI*(t+1.5)/8),2),0)*(sin(2*PI*$d*220*t)+sin(2*PI*$d*277.18*t)+sin(2*PI*$d*329.63*t)+0.6*sin(2*PI*$d*110*t))
+if(between(t,3.5,11.5),pow(sin(PI*(t-3.5)/8),2),0)*(sin(2*PI*$d*185*t)+sin(2*PI*$d*220*t)+sin(2*PI*$d*277.18*t)+0.6*sin(2*PI*$d*92.5*t))
+if(between(t,8.5,16.5),pow(sin(PI*(t-8.5)/8),2),0)*(sin(2*PI*$d*146.83*t)+sin(2*PI*$d*220*t)+sin(2*PI*$d*293.66*t)+0.6*sin(2*PI*$d*73.42*t))
+if(between(t,13.5,21.5),pow(sin(PI*(t-13.5)/8),2),0)*(sin(2*PI*$d*164.81*t)+sin(2*PI*$d*207.65*t)+sin(2*PI*$d*246.94*t)+0.6*sin(2*PI*$d*82.41*t)))
+0.07*sin(2*PI*$d*ld(3)*t)*exp(-4*ld(2))*(1-exp(-60*ld(2)))*(1-ld(2)/0.625)
PAD
}
left=$(pad 1 | tr -d '\n')
right=$(pad 1.002 | tr -d '\n')

tmp="$out.part.mp4"
"$ffmpeg" -hide_banner -loglevel error -nostdin -y \
    -i "$title" \
    -i "$assets/gen_plans/gp_1.png" \
    -i "$assets/carousel/architecture/architecture_1.png" \
    -i "$assets/carousel/landscaping/landscaping_4.png" \
    -i "$assets/carousel/architecture/architecture_2.png" \
    -i "$assets/carousel/architecture/architecture_6.png" \
    -i "$title" \
    -f lavfi -i "aevalsrc=exprs='$left|$right':s=22050:d=19.8" \
    -filter_complex "\
[0:v]$(move 85 1.0 1.06 0.5 0.5 0.5 0.5)[v0];\
[1:v]$(move 95 1.45 1.3 0.15 0.35 0.8 0.45)[v1];\
[2:v]$(move 85 1.0 1.14 0.5 0.5 0.55 0.6)[v2];\
[3:v]$(move 85 1.16 1.0 0.5 0.5 0.5 0.5)[v3];\
[4:v]$(move 85 1.0 1.12 0.45 0.55 0.5 0.5)[v4];\
[5:v]$(move 85 1.15 1.15 0.9 0.5 0.1 0.5)[v5];\
[6:v]$(move 95 1.06 1.0 0.5 0.5 0.5 0.5)[v6];\
[v0][v1]xfade=transition=fade:duration=$fade:offset=2.6[x1];\
[x1][v2]xfade=transition=fade:duration=$fade:offset=5.6[x2];\
[x2][v3]xfade=transition=fade:duration=$fade:offset=8.2[x3];\
[x3][v4]xfade=transition=fade:duration=$fade:offset=10.8[x4];\
[x4][v5]xfade=transition=fade:duration=$fade:offset=13.4[x5];\
[x5][v6]xfade=transition=fade:duration=$fade:offset=16.0,fade=t=in:st=0:d=0.8,fade=t=out:st=18.8:d=1.0[v];\
[7:a]aresample=44100,lowpass=f=3800,aecho=0.8:0.7:90|180:0.3|0.18,volume=9dB,afade=t=in:st=0:d=1.5,afade=t=out:st=17.3:d=2.5[a]" \
    -map "[v]" -map "[a]" \
    -c:v libx264 -preset veryfast -crf 21 -pix_fmt yuv420p -r 25 \
    -c:a aac -b:a 160k -ar 44100 \
    -t 19.8 -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
    "$tmp"
mv "$tmp" "$out"
